/* A host without Qt: loads the module (dlopen on POSIX, LoadLibrary on
 * Windows) and uses its entry points, as a foreign program would. Reads
 * the test cluster's values from the file KARVO_TEST_ENV names; the module
 * file from KARVO_MODULE. On Windows it also keeps a window of its own,
 * which a modal report window must disable while it is open.
 * Exit 0 when every step behaves. */
#include "library/karvo_r14.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#  include <windows.h>
typedef HMODULE Library;
static Library openLibrary(const char *path) { return LoadLibraryA(path); }
static void *entryPoint(Library library, const char *name) { return (void *)GetProcAddress(library, name); }
static int closeLibrary(Library library) { return FreeLibrary(library) ? 0 : -1; }
static const char *libraryError(void)
{
    static char text[64];
    snprintf(text, sizeof text, "Windows error %lu", (unsigned long)GetLastError());
    return text;
}
static void setVariable(const char *name, const char *value) { _putenv_s(name, value); }
#else
#  include <dlfcn.h>
typedef void *Library;
static Library openLibrary(const char *path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static void *entryPoint(Library library, const char *name) { return dlsym(library, name); }
static int closeLibrary(Library library) { return dlclose(library); }
static const char *libraryError(void) { return dlerror(); }
static void setVariable(const char *name, const char *value) { setenv(name, value, 1); }
#endif

typedef void (*DBSyncXEFn)(int32_t, int32_t, const char *);
typedef void (*SetEmpresaFn)(double);
typedef void (*LibExitFn)(void);
typedef const char *(*LastErrorFn)(void);
typedef void (*ReportFn)(int32_t, bool);
typedef int32_t (*ExportFn)(const char *, const char *);

static char server[1024], user[256], company[64], passwordFile[1024], settings[1024], password[256];

static int fail(const char *what, const char *detail)
{
    fprintf(stderr, "c_host: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    return 1;
}

/* The values are shell words: text in single quotes is literal, \' outside
 * quotes is a quote. */
static void copyValue(char *target, size_t size, const char *value)
{
    size_t n = 0;
    int quoted = 0;
    for (const char *p = value; *p && *p != '\r' && *p != '\n' && n + 1 < size; ++p) {
        if (*p == '\'')
            quoted = !quoted;
        else if (!quoted && *p == '\\' && p[1])
            target[n++] = *++p;
        else
            target[n++] = *p;
    }
    target[n] = '\0';
}

static int readValues(void)
{
    const char *path = getenv("KARVO_TEST_ENV");
    char line[2048];
    FILE *file = path ? fopen(path, "r") : NULL;
    if (!file)
        return 0;
    while (fgets(line, sizeof line, file)) {
        char *eq = strchr(line, '=');
        if (!eq)
            continue;
        *eq = '\0';
        if (strcmp(line, "KARVO_SERVER") == 0) copyValue(server, sizeof server, eq + 1);
        else if (strcmp(line, "KARVO_USER") == 0) copyValue(user, sizeof user, eq + 1);
        else if (strcmp(line, "KARVO_COMPANY") == 0) copyValue(company, sizeof company, eq + 1);
        else if (strcmp(line, "KARVO_PASSWORD_FILE") == 0) copyValue(passwordFile, sizeof passwordFile, eq + 1);
        else if (strcmp(line, "KARVO_SETTINGS") == 0) copyValue(settings, sizeof settings, eq + 1);
    }
    fclose(file);
    file = fopen(passwordFile, "r");
    if (!file || !fgets(password, sizeof password, file)) {
        if (file)
            fclose(file);
        return 0;
    }
    fclose(file);
    password[strcspn(password, "\r\n")] = '\0';
    return server[0] && user[0] && settings[0];
}

#ifdef _WIN32
/* The modal report window as a host without Qt sees it: while it is open
 * the host's window is disabled; a timer of the host closes it. */
static HWND hostWindow;
static int hostDisabledMeanwhile = -1;

static BOOL CALLBACK closeReportWindow(HWND window, LPARAM unused)
{
    (void)unused;
    if (window != hostWindow && IsWindowVisible(window) && IsWindowEnabled(window))
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

static void CALLBACK whileModal(HWND unused, UINT message, UINT_PTR timer, DWORD time)
{
    (void)unused, (void)message, (void)time;
    KillTimer(NULL, timer);
    hostDisabledMeanwhile = !IsWindowEnabled(hostWindow);
    EnumThreadWindows(GetCurrentThreadId(), closeReportWindow, 0);
}

static int modalReportDisablesTheHost(ReportFn report, LastErrorFn lastError)
{
    hostWindow = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, NULL, NULL,
                                 GetModuleHandleW(NULL), NULL);
    if (!hostWindow)
        return fail("cannot create the host window", libraryError());
    SetTimer(NULL, 0, 1500, whileModal);
    report(0, true);
    if (lastError()[0])
        return fail("modal report window", lastError());
    if (hostDisabledMeanwhile != 1)
        return fail(hostDisabledMeanwhile < 0 ? "the modal window never ran the host's timer"
                                              : "the host window stayed enabled under the modal window",
                    NULL);
    if (!IsWindowEnabled(hostWindow))
        return fail("the host window stayed disabled after the modal window closed", NULL);
    DestroyWindow(hostWindow);
    return 0;
}
#endif

int main(void)
{
    char text[4096], module[1024], pdf[1024];
    Library library;
    DBSyncXEFn dbSync;
    SetEmpresaFn setEmpresa;
    LibExitFn libExit;
    LastErrorFn lastError;
    ReportFn reportV6;
    ExportFn exportV6;

    /* Copies: setting a variable may move the environment getenv points into. */
    if (!getenv("KARVO_MODULE") || !getenv("KARVO_C_HOST_PDF"))
        return fail("KARVO_MODULE or KARVO_C_HOST_PDF is not set", NULL);
    snprintf(module, sizeof module, "%s", getenv("KARVO_MODULE"));
    snprintf(pdf, sizeof pdf, "%s", getenv("KARVO_C_HOST_PDF"));
    if (!readValues())
        return fail("cannot read the test cluster values (KARVO_TEST_ENV)", NULL);
    setVariable("KARVO_SETTINGS", settings);

    library = openLibrary(module);
    if (!library)
        return fail("cannot load the module", libraryError());
    dbSync = (DBSyncXEFn)entryPoint(library, "DBSyncXE");
    setEmpresa = (SetEmpresaFn)entryPoint(library, "SetEmpresa");
    libExit = (LibExitFn)entryPoint(library, "LibExit");
    lastError = (LastErrorFn)entryPoint(library, "KarvoLastError");
    reportV6 = (ReportFn)entryPoint(library, "Ex_F_RMapeamentoExpedicaoQuatosV6");
    exportV6 = (ExportFn)entryPoint(library, "KarvoExportPdfV6");
    if (!dbSync || !setEmpresa || !libExit || !lastError || !reportV6 || !exportV6)
        return fail("an entry point is missing", NULL);

    /* Calls before a connection: an error each, no crash. */
    setEmpresa(1.0);
    if (!lastError()[0])
        return fail("SetEmpresa without a connection reported success", NULL);
    dbSync(0, 0, NULL);
    if (!lastError()[0])
        return fail("DBSyncXE without a connection text reported success", NULL);

    /* A wrong password: the server's message, no crash. */
    snprintf(text, sizeof text, "SERVER NAME=%s\r\nUSER NAME=%s\r\nPASSWORD=wrong\r\nDEFAULT COMPANY=%s\r\n", server,
             user, company);
    dbSync(0, 0, text);
    if (!strstr(lastError(), "password authentication failed"))
        return fail("wrong password gave", lastError());

    /* Keys in lower case, LF line breaks. */
    snprintf(text, sizeof text, "server name=%s\nuser name=%s\npassword=%s\ndefault company=%s\n", server, user,
             password, company);
    dbSync(0, 0, text);
    if (lastError()[0])
        return fail("DBSyncXE", lastError());
    setEmpresa(2.0);
    if (lastError()[0])
        return fail("SetEmpresa", lastError());
    setEmpresa(1.0);

    /* A refused export setting: 0, the reason, no file. */
    if (exportV6("naoExiste=1\n", pdf) != 0 || !strstr(lastError(), "naoExiste"))
        return fail("an unknown export setting gave", lastError());
    if (fopen(pdf, "rb"))
        return fail("a refused export wrote", pdf);
#ifdef _WIN32
    if (modalReportDisablesTheHost(reportV6, lastError) != 0)
        return 1;
#endif
    libExit();
    if (lastError()[0])
        return fail("LibExit", lastError());
    if (closeLibrary(library) != 0)
        return fail("cannot unload the module", libraryError());
    printf("c_host: connected, company set, module released\n");
    return 0;
}
