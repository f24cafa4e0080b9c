#pragma once

#include "platform/behaviour.h"

// The shared die. It holds the value of the present roll.
class DiceCube : public platform::Behaviour {
public:
    int value = 1;
};
