/* Runs a Linux tool (pdftotext, pdfinfo) for a test running under Wine:
 * copied under the tool's name (pdftotext.exe), it starts /usr/bin/<name>
 * with the same arguments, Windows paths given as Linux paths, and passes
 * on its output and exit code. Only for running the tests under Wine. */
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

int wmain(int argc, WCHAR **argv)
{
    static WCHAR line[32768], self[MAX_PATH], program[MAX_PATH + 16];
    UnixFileName unixName = (UnixFileName)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process;
    DWORD code = 1;
    WCHAR *name, *dot;
    int i;

    if (!unixName) {
        fputs("unix_tool: runs only under Wine\n", stderr);
        return 2;
    }
    GetModuleFileNameW(NULL, self, MAX_PATH);
    name = wcsrchr(self, L'\\') ? wcsrchr(self, L'\\') + 1 : self;
    if ((dot = wcsrchr(name, L'.')))
        *dot = 0;
    swprintf(program, MAX_PATH + 16, L"Z:\\usr\\bin\\%ls", name);
    swprintf(line, 32768, L"\"/usr/bin/%ls\"", name);
    for (i = 1; i < argc; ++i) {
        if (isWindowsPath(argv[i])) {
            char *path = unixName(argv[i]);
            WCHAR wide[4096];
            MultiByteToWideChar(CP_UTF8, 0, path ? path : "", -1, wide, 4096);
            HeapFree(GetProcessHeap(), 0, path);
            appendQuoted(line, 32768, wide);
        } else {
            appendQuoted(line, 32768, argv[i]);
        }
    }
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    if (!CreateProcessW(program, line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
        fprintf(stderr, "unix_tool: cannot start %ls (error %lu)\n", program, GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    return (int)code;
}
