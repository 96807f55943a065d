; The Orbisight installer: puts the module into the Flight Simulator 2004
; folder that the simulator's own registry entry names, keeps every file the
; user made (bindings, view files, profiles, log) through an upgrade, and
; leaves an uninstaller in the system's list of programs.
;
; Built by tools/make-package.sh:
;   makensis -DVERSION=2.1.0 -DDIST=dist -DFILES=files.nsh -DOUTFILE=setup.exe Orbisight.nsi
; FILES lists the package's files as two macros, InstallPackageFiles and
; RemovePackageFiles, so that the uninstaller removes exactly what was put.
;
; Silent use:
;   setup.exe /S                      into the folder the registry names
;   setup.exe /S /D=C:\FS9            into that folder (it must hold FS9.EXE)
;   Orbisight-Uninstall.exe /S        removes the module, keeps the user's files
;   Orbisight-Uninstall.exe /S /REMOVEUSERFILES   and the user's files and settings too
;   (/REMOVEUSERFILES without /S takes them without asking)

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!ifndef VERSION | DIST | FILES | OUTFILE
  !error "give -DVERSION, -DDIST, -DFILES and -DOUTFILE"
!endif
!include "${FILES}"

!define SIM_KEY "SOFTWARE\Microsoft\Microsoft Games\Flight Simulator\9.0"
!define MODULE_KEY "${SIM_KEY}\Orbisight"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbisight"
!define UNINSTALLER "Orbisight-Uninstall.exe"
; Exit codes of a silent run that could not start.
!define EXIT_NO_SIMULATOR 2

Name "Orbisight 2004 ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Orbisight 2004 ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Orbisight 2004"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Orbisight 2004 setup"
VIAddVersionKey "CompanyName" "Orbisight"
VIAddVersionKey "LegalCopyright" "Free to use and to pass on"

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Orbisight 2004 ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "This puts the Orbisight camera and view module into Microsoft Flight Simulator 2004.$\r$\n$\r$\nClose the simulator before you go on.$\r$\n$\r$\nYour own files (key bindings, view files, profiles and the log) and your settings are kept: an earlier Orbisight is updated in place."
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_TEXT "Find Flight Simulator 2004"
!define MUI_PAGE_HEADER_SUBTEXT "Orbisight goes into the simulator's own folder."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the Flight Simulator 2004 folder: the one that holds FS9.EXE. Next stays greyed out until the folder holds it."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Flight Simulator 2004 folder"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Orbisight is installed. Start the simulator and choose Views, Orbisight 2004."
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\Orbisight-Manual.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the manual"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The simulator keeps its folder in "EXE Path", as a folder with a trailing
; backslash; a value that names FS9.EXE itself is taken too.
Function SimulatorFolderFromRegistry
  ReadRegStr $0 HKLM "${SIM_KEY}" "EXE Path"
  ${If} $0 == ""
    Return
  ${EndIf}
  StrCpy $1 $0 "" -8
  ${If} $1 == "\FS9.EXE"
    StrCpy $0 $0 -8
  ${EndIf}
  ${DoUntil} $0 == ""
    StrCpy $1 $0 "" -1
    ${If} $1 != "\"
      ${Break}
    ${EndIf}
    StrCpy $0 $0 -1
  ${Loop}
  ${If} ${FileExists} "$0\FS9.EXE"
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function .onInit
  ; A folder given with /D= wins over the registry.
  ${If} $INSTDIR == ""
    Call SimulatorFolderFromRegistry
  ${EndIf}
  ${If} $INSTDIR == ""
  ${AndIf} ${FileExists} "$PROGRAMFILES\Microsoft Games\Flight Simulator 9\FS9.EXE"
    StrCpy $INSTDIR "$PROGRAMFILES\Microsoft Games\Flight Simulator 9"
  ${EndIf}
  ; Without a page to choose on, a silent run stops rather than put the
  ; module where the simulator will never load it.
  ${If} ${Silent}
  ${AndIfNot} ${FileExists} "$INSTDIR\FS9.EXE"
    SetErrorLevel ${EXIT_NO_SIMULATOR}
    Quit
  ${EndIf}
FunctionEnd

Function .onVerifyInstDir
  ${IfNot} ${FileExists} "$INSTDIR\FS9.EXE"
    Abort
  ${EndIf}
FunctionEnd

Section "Orbisight"
  ; The package's files only: none of them is a file the user makes, so an
  ; upgrade replaces the module and its sounds and leaves the user's alone.
  !insertmacro InstallPackageFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Orbisight 2004"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Orbisight"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR\Orbisight" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Var RemoveUserFiles

Function un.onInit
  StrCpy $RemoveUserFiles 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEUSERFILES" $1
  ${IfNot} ${Errors}
    StrCpy $RemoveUserFiles 1
  ${EndIf}
FunctionEnd

; Asked once the user has chosen to uninstall, so that a Cancel on the first
; page asks nothing. A silent run keeps the files unless told otherwise.
Function un.AskAboutUserFiles
  ${If} ${Silent}
  ${OrIf} $RemoveUserFiles == 1
    Return
  ${EndIf}
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Remove your own Orbisight files as well?$\r$\n$\r$\nYour key bindings (Orbisight2004.cfg and its .new and .bak copies), your view files (*.obv) in the simulator's folder, your profiles (Orbisight\Profiles), the module's log and its settings in the registry.$\r$\n$\r$\nChoose No to keep them for a later installation." \
    IDNO +2
  StrCpy $RemoveUserFiles 1
FunctionEnd

Section "Uninstall"
  !insertmacro RemovePackageFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  Call un.AskAboutUserFiles
  ${If} $RemoveUserFiles == 1
    Delete "$INSTDIR\Orbisight2004.cfg"
    Delete "$INSTDIR\Orbisight2004.cfg.new"
    Delete "$INSTDIR\Orbisight2004.cfg.bak"
    Delete "$INSTDIR\Orbisight.log"
    Delete "$INSTDIR\*.obv"
    Delete "$INSTDIR\Orbisight\*.obv"
    RMDir /r "$INSTDIR\Orbisight\Profiles"
    DeleteRegKey HKLM "${MODULE_KEY}"
  ${EndIf}
  ; Only folders left empty go: a sound or a file of the user's keeps its own.
  RMDir "$INSTDIR\Orbisight\Sound"
  RMDir "$INSTDIR\Orbisight"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
