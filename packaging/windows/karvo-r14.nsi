; Installer of the R14 report module for Windows (NSIS 3, Unicode).
; Made by scripts/build-windows:
;   makensis -DVERSION=1.0.0 -DSOURCE=<folder> -DFILES=<files.nsh> -DUNFILES=<unfiles.nsh> -DSIZE_KB=<n>
;            -DOUTFILE=<karvo-r14-1.0.0-setup.exe> karvo-r14.nsi
; FILES installs each file of the folder; UNFILES removes exactly those.
; A silent install for many desktops: setup.exe /S /D=C:\Pasta do KARVO

Unicode true
; The module is 64-bit, and so is the installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "KARVO R14 - Mapeamento Expedição Quartos"
!define PUBLISHER "KARVO"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KARVO_R14"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\KARVO"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1046 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do módulo de relatório R14"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

!include "MUI2.nsh"
!include "x64.nsh"

!define MUI_ABORTWARNING
!define MUI_DIRECTORYPAGE_TEXT_TOP "Escolha a pasta de onde o sistema KARVO roda: o módulo, o programa karvo-host e as bibliotecas Qt vão para ela. Um arquivo karvo_r14.ini que já esteja lá não é alterado."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "O módulo foi instalado. Antes do primeiro uso, abra um prompt nesta pasta e rode:$\r$\n$\r$\nkarvo-host --diagnostico$\r$\n$\r$\nEle confere a instalação item por item e diz o que falta."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "O módulo R14 precisa do Windows de 64 bits." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Módulo R14" SecModule
  SectionIn RO
  SetOutPath "$INSTDIR"
  SetOverwrite on
  !include "${FILES}"
  ; The settings template, always the current one; karvo_r14.ini itself is
  ; the plant's and is never written here.
  SetOutPath "$INSTDIR"
  File "/oname=karvo_r14.ini.exemplo" "${SOURCE}\karvo_r14.ini.exemplo"
  WriteUninstaller "$INSTDIR\desinstalar-karvo-r14.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\karvo-host.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar-karvo-r14.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar-karvo-r14.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  !include "${UNFILES}"
  Delete "$INSTDIR\karvo_r14.ini.exemplo"
  Delete "$INSTDIR\desinstalar-karvo-r14.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Folders only when empty: the host program's own files and the plant's
  ; karvo_r14.ini stay.
  RMDir "$INSTDIR\platforms"
  RMDir "$INSTDIR\sqldrivers"
  RMDir "$INSTDIR\styles"
  RMDir "$INSTDIR\imageformats"
  RMDir "$INSTDIR\translations"
  RMDir "$INSTDIR"
SectionEnd
