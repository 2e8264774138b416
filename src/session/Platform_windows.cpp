// Windows part of the session layer. Files under the user's profile are
// private to the user by the profile's access rules; no mode bits to test.
#include "session/Settings.h"

namespace karvo {

bool readableByOthers(const QString &)
{
    return false;
}

} // namespace karvo
