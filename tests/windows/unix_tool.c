/* Runs a Linux tool (pdftotext, pdfinfo) for a test running under Wine:
 * copied under the tool's name (pdftotext.exe), it starts /usr/bin/<name>
 * with the same arguments, Windows paths given as Linux paths, and passes
 * on its output and exit code (read from a file, see below). Only for running the tests under Wine. */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

typedef char *(CDECL *UnixFileName)(const WCHAR *);

static int isWindowsPath(const WCHAR *arg)
{
    return ((arg[0] >= L'A' && arg[0] <= L'Z') || (arg[0] >= L'a' && arg[0] <= L'z')) && arg[1] == L':'
           && (arg[2] == L'\\' || arg[2] == L'/');
}

/* Appends `text` to the command line in double quotes. */
static void appendQuoted(WCHAR *line, size_t size, const WCHAR *text)
{
    wcsncat(line, L" \"", size - wcslen(line) - 1);
    wcsncat(line, text, size - wcslen(line) - 1);
    wcsncat(line, L"\"", size - wcslen(line) - 1);
}

/* The Linux name of a Windows path, appended in double quotes. */
static void appendUnixPath(UnixFileName unixName, WCHAR *line, size_t size, const WCHAR *windowsPath)
{
    char *path = unixName(windowsPath);
    WCHAR wide[4096];
    MultiByteToWideChar(CP_UTF8, 0, path ? path : "", -1, wide, 4096);
    HeapFree(GetProcessHeap(), 0, path);
    appendQuoted(line, size, wide);
}

/* Wine gives no handle to wait on for a Linux program it starts, and the
 * output such a program writes straight into a Windows pipe can reach the
 * reader after the Windows side has ended. So the tool runs through
 * /bin/sh with its output in files and its exit code written last; this
 * waits for the code, then passes the output on from Windows. */
static const WCHAR recordExitCode[] = L"f=$1; shift; \\\"$@\\\" > \\\"$f.out\\\" 2> \\\"$f.err\\\"; echo $? > "
                                      L"\\\"$f.part\\\"; mv \\\"$f.part\\\" \\\"$f\\\"";

static int waitForExitCode(const WCHAR *codeFile)
{
    int code = 1;
    FILE *in;
    while (GetFileAttributesW(codeFile) == INVALID_FILE_ATTRIBUTES)
        Sleep(10);
    if ((in = _wfopen(codeFile, L"r"))) {
        if (fscanf(in, "%d", &code) != 1)
            code = 1;
        fclose(in);
    }
    DeleteFileW(codeFile);
    return code;
}

/* Copies the file `base` + `suffix` to `out` and removes it. */
static void passOn(const WCHAR *base, const WCHAR *suffix, HANDLE out)
{
    WCHAR path[MAX_PATH + 16];
    char buffer[65536];
    DWORD got, put;
    HANDLE in;
    swprintf(path, MAX_PATH + 16, L"%ls%ls", base, suffix);
    in = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (in == INVALID_HANDLE_VALUE)
        return;
    while (ReadFile(in, buffer, sizeof buffer, &got, NULL) && got > 0)
        WriteFile(out, buffer, got, &put, NULL);
    CloseHandle(in);
    DeleteFileW(path);
}

int wmain(int argc, WCHAR **argv)
{
    static WCHAR line[32768], self[MAX_PATH], tool[MAX_PATH + 16], temp[MAX_PATH], codeFile[MAX_PATH + 8];
    /* Through void (*)(void): the documented way to silence a cast of FARPROC. */
    UnixFileName unixName = (UnixFileName)(void (*)(void))GetProcAddress(GetModuleHandleW(L"kernel32.dll"),
                                                                         "wine_get_unix_file_name");
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    WCHAR *name, *dot;
    int i, code;

    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    if (!unixName) {
        fputs("unix_tool: runs only under Wine\n", stderr);
        return 2;
    }
    GetModuleFileNameW(NULL, self, MAX_PATH);
    name = wcsrchr(self, L'\\') ? wcsrchr(self, L'\\') + 1 : self;
    if ((dot = wcsrchr(name, L'.')))
        *dot = 0;
    swprintf(tool, MAX_PATH + 16, L"/usr/bin/%ls", name);
    GetTempPathW(MAX_PATH, temp);
    if (!GetTempFileNameW(temp, L"ut", 0, codeFile)) {
        fprintf(stderr, "unix_tool: no temporary file (error %lu)\n", GetLastError());
        return 2;
    }
    DeleteFileW(codeFile);
    wcscat(codeFile, L".code");

    swprintf(line, 32768, L"\"/bin/sh\" \"-c\" \"%ls\" \"sh\"", recordExitCode);
    appendUnixPath(unixName, line, 32768, codeFile);
    appendQuoted(line, 32768, tool);
    for (i = 1; i < argc; ++i) {
        if (isWindowsPath(argv[i]))
            appendUnixPath(unixName, line, 32768, argv[i]);
        else
            appendQuoted(line, 32768, argv[i]);
    }
    if (!CreateProcessW(L"Z:\\bin\\sh", line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        fprintf(stderr, "unix_tool: cannot start %ls (error %lu)\n", tool, GetLastError());
        return 2;
    }
    code = waitForExitCode(codeFile);
    passOn(codeFile, L".out", GetStdHandle(STD_OUTPUT_HANDLE));
    passOn(codeFile, L".err", GetStdHandle(STD_ERROR_HANDLE));
    return code;
}
