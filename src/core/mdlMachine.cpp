/*
 * Thin wrappers over the platform layer for the account name, host name and first IPv4 address,
 * plus reading the bytes of a 16-bit word.
 */
#include "core/mdlMachine.h"

#include "platform/os/MachineInfo.h"

namespace mdlMachine {

QString GetWinUserName()
{
    return lw::userName();
}

QString GetPcName()
{
    return lw::hostName();
}

QString GetLocalIP(const QString &hostName)
{
    return lw::firstIPv4(hostName);
}

int LowByte(int word)
{
    return word & 0xFF;
}

int HighByte(int word)
{
    return (word >> 8) & 0xFF;
}

} // namespace mdlMachine
