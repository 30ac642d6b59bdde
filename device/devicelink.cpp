/*
 * Gives DeviceLink its out-of-line destructor and change hooks that lock nothing.
 */
#include "devicelink.h"

DeviceLink::~DeviceLink() = default;

void DeviceLink::beginChange() {}

void DeviceLink::endChange() {}
