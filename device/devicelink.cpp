#include "devicelink.h"

DeviceLink::~DeviceLink() = default;
