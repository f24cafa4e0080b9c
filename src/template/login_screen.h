#pragma once

#include "platform/behaviour.h"

// An empty login component kept for scenes that place one; it does nothing.
class LoginScreen : public platform::Behaviour {};
