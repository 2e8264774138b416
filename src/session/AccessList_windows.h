#pragma once
// Windows: the rule readableByOthers applies to a file's access list, for a
// security descriptor given in SDDL ("O:owner D:entries"), so that it can
// be checked for any list, also where the file system keeps fewer entries.

#include <QString>

namespace karvo {

// Throws std::invalid_argument for text that is not a security descriptor.
bool descriptorReadableByOthers(const QString &sddl);

} // namespace karvo
