/*
 * Maps a command id to its icon through the command table's icon key.
 */
#include "shell/mdlIcons.h"

#include "shell/CommandTable.h"

namespace lwshell {

QIcon CommandIcon(int id)
{
    const CommandDef *def = findCommand(id);
    return def ? IconForKey(def->iconKey) : QIcon();
}

} // namespace lwshell
