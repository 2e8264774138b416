// Windows part of the session layer: who may read a file is written in its
// access list, not in mode bits. A file is readable by others when an entry
// of that list grants reading to anyone but the file's owner, the account
// running the module, the administrators or the operating system itself:
// Everyone, Users, Authenticated Users, another account or group. A file
// without an access list (no security on the volume) is open to everyone.
#include "session/AccessList_windows.h"
#include "session/ModuleLocale.h"
#include "session/Settings.h"

#include <QDir>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <stdexcept>

namespace karvo {

namespace {

// Access rights that let an account read a file's contents.
constexpr ACCESS_MASK kReadRights = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;

struct LocalFree_ {
    void operator()(void *p) const { ::LocalFree(p); }
};

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) { return ::IsWellKnownSid(sid, type) != FALSE; }

// The account this process runs as.
std::unique_ptr<BYTE[]> processUser()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return nullptr;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<BYTE[]> buffer(size ? new BYTE[size] : nullptr);
    if (!buffer || !::GetTokenInformation(token, TokenUser, buffer.get(), size, &size))
        buffer.reset();
    ::CloseHandle(token);
    return buffer;
}

// The accounts that may read the settings file without it being shared.
bool mayRead(PSID sid, PSID owner, PSID user)
{
    return (owner && ::EqualSid(sid, owner)) || (user && ::EqualSid(sid, user))
           || isWellKnown(sid, WinBuiltinAdministratorsSid) || isWellKnown(sid, WinLocalSystemSid)
           || isWellKnown(sid, WinCreatorOwnerRightsSid);
}

// Whether the access list lets anyone but the owner and the accounts above
// read; a missing list (no security on the volume) lets everyone.
bool grantsReadToOthers(PACL dacl, PSID owner)
{
    if (!dacl)
        return true;
    const std::unique_ptr<BYTE[]> user = processUser();
    const PSID userSid = user ? reinterpret_cast<TOKEN_USER *>(user.get())->User.Sid : nullptr;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER *header = nullptr;
        if (!::GetAce(dacl, i, reinterpret_cast<void **>(&header)))
            return true;
        // Entries only inherited by files created later do not apply here.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const auto *ace = reinterpret_cast<ACCESS_ALLOWED_ACE *>(header);
        const PSID sid = const_cast<DWORD *>(&ace->SidStart);
        if ((ace->Mask & kReadRights) && !mayRead(sid, owner, userSid))
            return true;
    }
    return false;
}

} // namespace

bool readableByOthers(const QString &path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                &owner, nullptr, &dacl, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false; // unreadable for this process too: reading the file itself fails
    const std::unique_ptr<void, LocalFree_> freeDescriptor(descriptor);
    return grantsReadToOthers(dacl, owner);
}

bool descriptorReadableByOthers(const QString &sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring text = sddl.toStdWString();
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        throw std::invalid_argument("not a security descriptor");
    const std::unique_ptr<void, LocalFree_> freeDescriptor(descriptor);
    PSID owner = nullptr;
    BOOL defaulted = FALSE, present = FALSE;
    PACL dacl = nullptr;
    ::GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
    ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    return grantsReadToOthers(present ? dacl : nullptr, owner);
}

// The C run time reads its zone from the system, not from a file it checks
// at each conversion: nothing to keep.
void keepLocalTimeZoneLoaded() {}

} // namespace karvo
