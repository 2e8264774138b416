/* Entry points of the R14 report module (karvo_r14), for hosts written in
 * C, C++ or anything that can call C functions from a shared library.
 *
 * Calling order: DBSyncXE first, then SetEmpresa and the report entry
 * points any number of times, LibExit last before unloading; after LibExit
 * a new DBSyncXE starts a whole new session. A call out of this order does
 * nothing and says why in KarvoLastError(). Every entry point runs on the
 * host's user-interface thread; a call from another thread is refused, and
 * KarvoLastError() on that thread says so. None lets an error out: after
 * each call KarvoLastError() tells whether it failed. */
#ifndef KARVO_R14_H
#define KARVO_R14_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#define KARVO_API __declspec(dllexport)
#else
#define KARVO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Hands over the host's connection text and opens the database session:
 * 8-bit text (the system's code page) of name=value lines "SERVER NAME",
 * "USER NAME", "PASSWORD", "DEFAULT COMPANY" separated by CR, LF or CR LF.
 * The first two arguments are not used. */
KARVO_API void DBSyncXE(int32_t unused1, int32_t unused2, const char *connectionText);

/* Makes `codigoEmpresa` the current company of the database session. */
KARVO_API void SetEmpresa(double codigoEmpresa);

/* Closes and destroys every window of the module (modeless report windows,
 * previews, lookup dialogs), cancels a running query, frees the session
 * and the module-wide objects and, when the module made it, its Qt
 * application object. Only DBSyncXE may follow. Called from inside the
 * module's own wait (the host's code run from a loop of a module window),
 * it closes the dialogs and cancels the query at once and frees the rest
 * once the module's code on the stack has returned. */
KARVO_API void LibExit(void);

/* Opens the report "R14 - Mapeamento Expedição Quartos", version 6. The
 * first argument is not used. Modal: checks the server clock against the
 * local one (more than three hours apart: a warning, no window), shows the
 * window and returns when it closes. Modeless: shows it and returns. */
KARVO_API void Ex_F_RMapeamentoExpedicaoQuatosV6(int32_t unused, bool modal);

/* Opens version 8 of the report (observation, "Quebrar por Pedido"), with
 * the same arguments and rules as version 6. */
KARVO_API void Ex_F_RMapeamentoExpedicaoQuartosV8(int32_t unused, bool modal);

/* Writes the version 6 shipping map to the PDF file `pdfPath` (UTF-8)
 * without showing a window. `settings` (UTF-8) holds objectName=value lines
 * for the filter controls, separated by CR, LF or CR LF, values as a user
 * types them (see the README). Returns 1 when the whole PDF was written;
 * 0 otherwise, with KarvoLastError() holding the messages the user would
 * have seen (or the reason a setting was refused). The file is written
 * under a temporary name and renamed when complete. */
KARVO_API int32_t KarvoExportPdfV6(const char *settings, const char *pdfPath);

/* The same for version 8; `settings` may also hold edtObservacao (with
 * "\\n" for a line break) and ckbQuebrarPorPedido. */
KARVO_API int32_t KarvoExportPdfV8(const char *settings, const char *pdfPath);

/* The same runs with the map's rows written to a spreadsheet instead of the
 * PDF: an XLSX workbook (a sheet of filters, then one row per quarter) or a
 * CSV file of the rows (UTF-8 with a byte-order mark, ";" between fields,
 * decimal comma). Same arguments, result and rules as the PDF exports. */
KARVO_API int32_t KarvoExportXlsxV6(const char *settings, const char *path);
KARVO_API int32_t KarvoExportXlsxV8(const char *settings, const char *path);
KARVO_API int32_t KarvoExportCsvV6(const char *settings, const char *path);
KARVO_API int32_t KarvoExportCsvV8(const char *settings, const char *path);

/* The error text of the last entry point call that failed (the server's
 * message for database errors), UTF-8; an empty text when the last call
 * succeeded. The text belongs to the module and stays valid until the
 * next call of an entry point. */
KARVO_API const char *KarvoLastError(void);

/* The module's version ("1.0.0"), static text; any time, in any order. */
KARVO_API const char *KarvoVersion(void);

/* The installation self-check for the person installing the module: the
 * module file and version, Qt and its plug-ins, the settings file and its
 * access list, the driver and dialect, a connection of its own opened with
 * `connectionText` (as DBSyncXE takes it) step by step (connect, role,
 * national language, company, server clock), the report fonts, the default
 * printer, the temporary folder and `exportFolder` (UTF-8; NULL or empty:
 * the current folder). Returns one UTF-8 line per item,
 * "OK" or "FALHA", a tab, the item's name, a tab, what was found or what to
 * do; never a password. The session of DBSyncXE is not touched. The text
 * belongs to the module and stays valid until the next call of this entry
 * point. It may be called before DBSyncXE and after LibExit; it starts the
 * module when the settings allow it, so LibExit should follow it before
 * unloading. */
KARVO_API const char *KarvoSelfCheck(const char *connectionText, const char *exportFolder);

#ifdef __cplusplus
}
#endif

#endif /* KARVO_R14_H */
