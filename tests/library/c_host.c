/* A host without Qt: loads the module with dlopen and uses its entry
 * points, as a foreign program would. Reads the test cluster's values
 * from the file KARVO_TEST_ENV names; the module file from KARVO_MODULE.
 * Exit 0 when every step behaves. */
#include "library/karvo_r14.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void (*DBSyncXEFn)(int32_t, int32_t, const char *);
typedef void (*SetEmpresaFn)(double);
typedef void (*LibExitFn)(void);
typedef const char *(*LastErrorFn)(void);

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

int main(void)
{
    char text[4096];
    const char *module = getenv("KARVO_MODULE");
    void *library;
    DBSyncXEFn dbSync;
    SetEmpresaFn setEmpresa;
    LibExitFn libExit;
    LastErrorFn lastError;

    if (!module)
        return fail("KARVO_MODULE is not set", NULL);
    if (!readValues())
        return fail("cannot read the test cluster values (KARVO_TEST_ENV)", NULL);
    setenv("KARVO_SETTINGS", settings, 1);

    library = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fail("dlopen", dlerror());
    dbSync = (DBSyncXEFn)dlsym(library, "DBSyncXE");
    setEmpresa = (SetEmpresaFn)dlsym(library, "SetEmpresa");
    libExit = (LibExitFn)dlsym(library, "LibExit");
    lastError = (LastErrorFn)dlsym(library, "KarvoLastError");
    if (!dbSync || !setEmpresa || !libExit || !lastError)
        return fail("an entry point is missing", NULL);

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
    libExit();
    if (lastError()[0])
        return fail("LibExit", lastError());
    if (dlclose(library) != 0)
        return fail("dlclose", dlerror());
    printf("c_host: connected, company set, module released\n");
    return 0;
}
