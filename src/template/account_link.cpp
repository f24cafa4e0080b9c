/*
 * Looks up the account manager; having no current device gives null just as having no manager
 * does.
 */
#include "template/account_link.h"

#include "platform/device.h"

AccountLink* AccountLink::Find() {
    platform::Device* d = platform::Device::CurrentOrNull();
    return d ? d->FindObjectOfType<AccountLink>() : nullptr;
}
