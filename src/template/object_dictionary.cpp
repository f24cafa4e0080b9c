/*
 * Resolves the scene's dictionary on demand through the shared instance lookup.
 */
#include "template/object_dictionary.h"

#include "template/instance_lookup.h"

ObjectDictionary* ObjectDictionary::instance() {
    return LookUpInstance(instance_);
}
