#pragma once

#include <QByteArray>

// A remote's memory as it leaves the factory (see factorylayout.h): the key
// code list, a few keys assigned to codes the remote knows, none learned,
// an empty custom code area and directory.
namespace factoryimage {

// Identities of the remote on the desk and of the one swapped in for it.
QByteArray primaryIdentity();
QByteArray otherIdentity();

QByteArray build(const QByteArray &identity);

} // namespace factoryimage
