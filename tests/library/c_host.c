/* A host without Qt: loads the module (dlopen on POSIX, LoadLibrary on
 * Windows) and uses its entry points, as a foreign program would. Reads
 * the test cluster's values from the file KARVO_TEST_ENV names; the module
 * file from KARVO_MODULE. On Windows it also keeps a window of its own,
 * which a modal report window must disable while it is open.
 *
 *   c_host                      connection, company, a refused export
 *   c_host lifecycle-order      entry points out of order, and a new
 *                               session after LibExit (with and without
 *                               unloading) whose exports all work
 *   c_host lifecycle-windows    LibExit with report windows still open
 *   c_host lifecycle-cycles N   N cycles of load, connect, export, window,
 *                               LibExit, unload: every cycle's map the same;
 *                               prints the resident memory after each
 *
 * Files go to the folder KARVO_C_HOST_DIR names (the refused export's to
 * KARVO_C_HOST_PDF). Exit 0 when every step behaves. */
#include "library/karvo_r14.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>

/* After windows.h, whose types it uses. */
#include <psapi.h>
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
/* Resident memory of the process, in KiB. */
static long residentKib(void)
{
    PROCESS_MEMORY_COUNTERS counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? (long)(counters.WorkingSetSize / 1024)
               : -1;
}
#else
#include <dlfcn.h>
#include <unistd.h>
typedef void *Library;
static Library openLibrary(const char *path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static void *entryPoint(Library library, const char *name) { return dlsym(library, name); }
static int closeLibrary(Library library) { return dlclose(library); }
static const char *libraryError(void) { return dlerror(); }
static void setVariable(const char *name, const char *value) { setenv(name, value, 1); }
static long residentKib(void)
{
    long pages = -1, resident = -1;
    FILE *file = fopen("/proc/self/statm", "r");
    if (file) {
        if (fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = -1;
        fclose(file);
    }
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}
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
        if (strcmp(line, "KARVO_SERVER") == 0)
            copyValue(server, sizeof server, eq + 1);
        else if (strcmp(line, "KARVO_USER") == 0)
            copyValue(user, sizeof user, eq + 1);
        else if (strcmp(line, "KARVO_COMPANY") == 0)
            copyValue(company, sizeof company, eq + 1);
        else if (strcmp(line, "KARVO_PASSWORD_FILE") == 0)
            copyValue(passwordFile, sizeof passwordFile, eq + 1);
        else if (strcmp(line, "KARVO_SETTINGS") == 0)
            copyValue(settings, sizeof settings, eq + 1);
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

typedef struct {
    Library library;
    DBSyncXEFn dbSync;
    SetEmpresaFn setEmpresa;
    LibExitFn libExit;
    LastErrorFn lastError;
    ReportFn reportV6, reportV8;
    ExportFn exportPdfV6, exportXlsxV6, exportCsvV6;
} Module;

static char modulePath[1024], folder[1024];

/* Every filter date off: the whole fixture's map. */
static const char exportSettings[] = "cbFiltrarDataAbate=0\ncbFiltrarDataCarregamento=0\n";

static int loadModule(Module *m)
{
    memset(m, 0, sizeof *m);
    m->library = openLibrary(modulePath);
    if (!m->library)
        return fail("cannot load the module", libraryError());
    m->dbSync = (DBSyncXEFn)entryPoint(m->library, "DBSyncXE");
    m->setEmpresa = (SetEmpresaFn)entryPoint(m->library, "SetEmpresa");
    m->libExit = (LibExitFn)entryPoint(m->library, "LibExit");
    m->lastError = (LastErrorFn)entryPoint(m->library, "KarvoLastError");
    m->reportV6 = (ReportFn)entryPoint(m->library, "Ex_F_RMapeamentoExpedicaoQuatosV6");
    m->reportV8 = (ReportFn)entryPoint(m->library, "Ex_F_RMapeamentoExpedicaoQuartosV8");
    m->exportPdfV6 = (ExportFn)entryPoint(m->library, "KarvoExportPdfV6");
    m->exportXlsxV6 = (ExportFn)entryPoint(m->library, "KarvoExportXlsxV6");
    m->exportCsvV6 = (ExportFn)entryPoint(m->library, "KarvoExportCsvV6");
    if (!m->dbSync || !m->setEmpresa || !m->libExit || !m->lastError || !m->reportV6 || !m->reportV8 || !m->exportPdfV6
        || !m->exportXlsxV6 || !m->exportCsvV6)
        return fail("an entry point is missing", NULL);
    return 0;
}

static int unloadModule(Module *m)
{
    if (closeLibrary(m->library) != 0)
        return fail("cannot unload the module", libraryError());
    m->library = NULL;
    return 0;
}

static int expectSuccess(const Module *m, const char *what)
{
    return m->lastError()[0] ? fail(what, m->lastError()) : 0;
}

/* The call failed with an error text that holds `part`. */
static int expectError(const Module *m, const char *what, const char *part)
{
    if (strstr(m->lastError(), part))
        return 0;
    fprintf(stderr, "c_host: %s: expected an error with \"%s\", got \"%s\"\n", what, part, m->lastError());
    return 1;
}

static int connectModule(const Module *m)
{
    char text[4096];
    snprintf(text, sizeof text, "SERVER NAME=%s\r\nUSER NAME=%s\r\nPASSWORD=%s\r\nDEFAULT COMPANY=%s\r\n", server, user,
             password, company);
    m->dbSync(0, 0, text);
    return expectSuccess(m, "DBSyncXE");
}

static void filePath(char *path, size_t size, const char *name) { snprintf(path, size, "%s/%s", folder, name); }

static long fileSize(const char *path)
{
    long size = -1;
    FILE *file = fopen(path, "rb");
    if (file) {
        if (fseek(file, 0, SEEK_END) == 0)
            size = ftell(file);
        fclose(file);
    }
    return size;
}

/* Reads a whole file; the caller frees *data. */
static long readWhole(const char *path, char **data)
{
    long size = fileSize(path);
    FILE *file = size >= 0 ? fopen(path, "rb") : NULL;
    *data = NULL;
    if (!file)
        return -1;
    *data = malloc(size > 0 ? (size_t)size : 1);
    if (!*data || fread(*data, 1, (size_t)size, file) != (size_t)size)
        size = -1;
    fclose(file);
    return size;
}

static int sameContents(const char *path, const char *otherPath)
{
    char *a, *b;
    const long sizeA = readWhole(path, &a), sizeB = readWhole(otherPath, &b);
    const int same = sizeA >= 0 && sizeA == sizeB && memcmp(a, b, (size_t)sizeA) == 0;
    free(a);
    free(b);
    return same;
}

static void removeFile(const char *path) { remove(path); }

/* The version 6 map as PDF, XLSX and CSV, named with `tag`. */
static int exportAll(const Module *m, const char *tag)
{
    const struct {
        ExportFn fn;
        const char *extension;
    } formats[] = {{m->exportPdfV6, "pdf"}, {m->exportXlsxV6, "xlsx"}, {m->exportCsvV6, "csv"}};
    for (size_t i = 0; i < sizeof formats / sizeof formats[0]; ++i) {
        char name[64], path[2048];
        snprintf(name, sizeof name, "map-%s.%s", tag, formats[i].extension);
        filePath(path, sizeof path, name);
        removeFile(path);
        if (formats[i].fn(exportSettings, path) != 1)
            return fail(path, m->lastError());
        if (fileSize(path) <= 0)
            return fail("an export wrote nothing", path);
    }
    return 0;
}

#ifndef _WIN32
/* The text poppler's pdftotext reads from a PDF, without the lines of the
 * emission stamp (the minute of the export); the caller frees it. */
static char *printedText(const char *pdf)
{
    char command[4096], line[4096];
    size_t size = 0, capacity = 1 << 16;
    char *text = malloc(capacity);
    FILE *pipe;
    snprintf(command, sizeof command, "pdftotext -q '%s' -", pdf);
    pipe = text ? popen(command, "r") : NULL;
    if (!pipe) {
        free(text);
        return NULL;
    }
    text[0] = '\0';
    while (fgets(line, sizeof line, pipe)) {
        const size_t length = strlen(line);
        if (strncmp(line, "Emissão: ", strlen("Emissão: ")) == 0)
            continue;
        while (size + length + 1 > capacity) {
            char *larger = realloc(text, capacity *= 2);
            if (!larger) {
                pclose(pipe);
                free(text);
                return NULL;
            }
            text = larger;
        }
        memcpy(text + size, line, length + 1);
        size += length;
    }
    if (pclose(pipe) != 0 || size == 0) {
        free(text);
        return NULL;
    }
    return text;
}
#endif

/* The maps of two sessions are the same: the CSV of the rows byte for byte
 * and, where poppler is at hand, the PDF's printed text but for the minute
 * it was written (a workbook holds the time it was written too). */
static int sameMaps(const char *tag, const char *otherTag)
{
    char name[64], path[2048], otherPath[2048];
    snprintf(name, sizeof name, "map-%s.csv", tag);
    filePath(path, sizeof path, name);
    snprintf(name, sizeof name, "map-%s.csv", otherTag);
    filePath(otherPath, sizeof otherPath, name);
    if (!sameContents(path, otherPath))
        return fail("the maps of two sessions differ", path);
#ifndef _WIN32
    {
        char *text, *otherText;
        int same;
        snprintf(name, sizeof name, "map-%s.pdf", tag);
        filePath(path, sizeof path, name);
        snprintf(name, sizeof name, "map-%s.pdf", otherTag);
        filePath(otherPath, sizeof otherPath, name);
        text = printedText(path);
        otherText = printedText(otherPath);
        if (!text || !otherText) {
            free(text);
            free(otherText);
            return fail("pdftotext (Debian package poppler-utils) could not read", path);
        }
        same = strcmp(text, otherText) == 0;
        free(text);
        free(otherText);
        if (!same)
            return fail("the printed maps of two sessions differ", path);
    }
#endif
    return 0;
}

/* The first checks: connection texts, company, a refused export. */
static int connectionChecks(void)
{
    char text[4096], pdf[1024];
    Module m;
    if (!getenv("KARVO_C_HOST_PDF"))
        return fail("KARVO_C_HOST_PDF is not set", NULL);
    snprintf(pdf, sizeof pdf, "%s", getenv("KARVO_C_HOST_PDF"));
    if (loadModule(&m) != 0)
        return 1;

    /* Calls before a connection: an error each, no crash. */
    m.setEmpresa(1.0);
    if (!m.lastError()[0])
        return fail("SetEmpresa without a connection reported success", NULL);
    m.dbSync(0, 0, NULL);
    if (!m.lastError()[0])
        return fail("DBSyncXE without a connection text reported success", NULL);

    /* A wrong password: the server's message, no crash. */
    snprintf(text, sizeof text, "SERVER NAME=%s\r\nUSER NAME=%s\r\nPASSWORD=wrong\r\nDEFAULT COMPANY=%s\r\n", server,
             user, company);
    m.dbSync(0, 0, text);
    if (!strstr(m.lastError(), "password authentication failed"))
        return fail("wrong password gave", m.lastError());

    /* Keys in lower case, LF line breaks. */
    snprintf(text, sizeof text, "server name=%s\nuser name=%s\npassword=%s\ndefault company=%s\n", server, user,
             password, company);
    m.dbSync(0, 0, text);
    if (expectSuccess(&m, "DBSyncXE") != 0)
        return 1;
    m.setEmpresa(2.0);
    if (expectSuccess(&m, "SetEmpresa") != 0)
        return 1;
    m.setEmpresa(1.0);

    /* A refused export setting: 0, the reason, no file. */
    if (m.exportPdfV6("naoExiste=1\n", pdf) != 0 || !strstr(m.lastError(), "naoExiste"))
        return fail("an unknown export setting gave", m.lastError());
    if (fileSize(pdf) >= 0)
        return fail("a refused export wrote", pdf);
#ifdef _WIN32
    if (modalReportDisablesTheHost(m.reportV6, m.lastError) != 0)
        return 1;
#endif
    m.libExit();
    if (expectSuccess(&m, "LibExit") != 0 || unloadModule(&m) != 0)
        return 1;
    printf("c_host: connected, company set, module released\n");
    return 0;
}

/* Entry points out of order fail with a text that says so and do nothing;
 * after LibExit a new session, with or without unloading, works whole. */
static int lifecycleOrder(void)
{
    char path[2048];
    Module m;
    if (loadModule(&m) != 0)
        return 1;
    filePath(path, sizeof path, "map-early.pdf");
    removeFile(path);
    m.reportV6(0, false);
    if (expectError(&m, "a report before DBSyncXE", "antes de DBSyncXE") != 0)
        return 1;
    m.setEmpresa(1.0);
    if (expectError(&m, "SetEmpresa before DBSyncXE", "antes de DBSyncXE") != 0)
        return 1;
    if (m.exportPdfV6(exportSettings, path) != 0 || expectError(&m, "an export before DBSyncXE", "antes de DBSyncXE"))
        return 1;
    if (fileSize(path) >= 0)
        return fail("an export before DBSyncXE wrote", path);

    if (connectModule(&m) != 0)
        return 1;
    m.dbSync(0, 0, "SERVER NAME=outro\r\n");
    if (expectError(&m, "DBSyncXE twice", "DBSyncXE já foi chamado") != 0)
        return 1;
    m.setEmpresa(1.0); /* the first session goes on */
    if (expectSuccess(&m, "SetEmpresa after a refused DBSyncXE") != 0 || exportAll(&m, "first") != 0)
        return 1;

    m.libExit();
    if (expectSuccess(&m, "LibExit") != 0)
        return 1;
    m.libExit();
    if (expectError(&m, "LibExit twice", "LibExit já foi chamado") != 0)
        return 1;
    filePath(path, sizeof path, "map-late.pdf");
    removeFile(path);
    if (m.exportPdfV6(exportSettings, path) != 0 || expectError(&m, "an export after LibExit", "depois de LibExit"))
        return 1;
    if (fileSize(path) >= 0)
        return fail("an export after LibExit wrote", path);
    m.reportV8(0, false);
    if (expectError(&m, "a report after LibExit", "depois de LibExit") != 0)
        return 1;

    /* A second session in the same loaded module, then one after unloading. */
    if (connectModule(&m) != 0 || exportAll(&m, "second") != 0 || sameMaps("first", "second") != 0)
        return 1;
    m.libExit();
    if (expectSuccess(&m, "LibExit") != 0 || unloadModule(&m) != 0)
        return 1;
    if (loadModule(&m) != 0 || connectModule(&m) != 0 || exportAll(&m, "third") != 0 || sameMaps("first", "third") != 0)
        return 1;
    m.libExit();
    if (expectSuccess(&m, "LibExit") != 0 || unloadModule(&m) != 0)
        return 1;
    printf("c_host: out of order refused; three sessions exported the same maps\n");
    return 0;
}

/* LibExit with modeless report windows open, of both versions: it closes
 * them; the module unloads and a new session works. */
static int lifecycleWindows(void)
{
    Module m;
    if (loadModule(&m) != 0 || connectModule(&m) != 0)
        return 1;
    m.reportV6(0, false);
    if (expectSuccess(&m, "modeless version 6") != 0)
        return 1;
    m.reportV8(0, false);
    if (expectSuccess(&m, "modeless version 8") != 0)
        return 1;
    m.reportV6(0, false);
    if (expectSuccess(&m, "a second modeless version 6") != 0)
        return 1;
    m.libExit();
    if (expectSuccess(&m, "LibExit with windows open") != 0)
        return 1;
    if (connectModule(&m) != 0 || exportAll(&m, "after-windows") != 0)
        return 1;
    m.reportV8(0, false);
    if (expectSuccess(&m, "modeless version 8 in a new session") != 0)
        return 1;
    m.libExit();
    if (expectSuccess(&m, "LibExit") != 0 || unloadModule(&m) != 0)
        return 1;
    printf("c_host: LibExit closed the open report windows\n");
    return 0;
}

/* Load, connect, export the map, open a window, LibExit, unload; `cycles`
 * times. Every cycle's PDF equals the first's. Prints the resident memory
 * after each cycle and its growth per cycle after the first. */
static int lifecycleCycles(int cycles)
{
    long firstKib = 0, lastKib = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        char tag[32];
        Module m;
        snprintf(tag, sizeof tag, "cycle-%d", cycle == 1 ? 1 : 2);
        if (loadModule(&m) != 0 || connectModule(&m) != 0 || exportAll(&m, tag) != 0)
            return 1;
        if (cycle > 1 && sameMaps("cycle-1", tag) != 0)
            return fail("cycle's map differs from the first cycle's", tag);
        m.reportV6(0, false);
        if (expectSuccess(&m, "modeless version 6") != 0)
            return 1;
        m.libExit();
        if (expectSuccess(&m, "LibExit") != 0 || unloadModule(&m) != 0)
            return 1;
        lastKib = residentKib();
        if (cycle == 1)
            firstKib = lastKib;
        printf("cycle %d: resident %ld KiB\n", cycle, lastKib);
    }
    if (cycles > 1)
        printf("resident after cycle 1: %ld KiB; after cycle %d: %ld KiB; growth per cycle after the first: %.1f KiB "
               "(%.2f%% of cycle 1's)\n",
               firstKib, cycles, lastKib, (double)(lastKib - firstKib) / (cycles - 1),
               100.0 * (double)(lastKib - firstKib) / (cycles - 1) / (double)firstKib);
    printf("c_host: %d cycles, every map the same\n", cycles);
    return 0;
}

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
    /* Copies: setting a variable may move the environment getenv points into. */
    if (!getenv("KARVO_MODULE"))
        return fail("KARVO_MODULE is not set", NULL);
    snprintf(modulePath, sizeof modulePath, "%s", getenv("KARVO_MODULE"));
    snprintf(folder, sizeof folder, "%s", getenv("KARVO_C_HOST_DIR") ? getenv("KARVO_C_HOST_DIR") : ".");
    if (!readValues())
        return fail("cannot read the test cluster values (KARVO_TEST_ENV)", NULL);
    setVariable("KARVO_SETTINGS", settings);

    if (strcmp(mode, "") == 0)
        return connectionChecks();
    if (strcmp(mode, "lifecycle-order") == 0)
        return lifecycleOrder();
    if (strcmp(mode, "lifecycle-windows") == 0)
        return lifecycleWindows();
    if (strcmp(mode, "lifecycle-cycles") == 0)
        return lifecycleCycles(argc > 2 ? atoi(argv[2]) : 50);
    return fail("unknown mode", mode);
}
