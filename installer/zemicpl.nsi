; The installer of the Zemi control panel: zemicpl.exe for every user of the
; machine in Program Files\Zemi, a Start menu shortcut, the uninstaller and
; its entry in "Apps & features", and (an option, on by default) a start at
; every log-on, hidden in the tray. docs/installer.md says why it is built so.
;
; CMake builds it (target "installer") and defines:
;   VERSION       the version as the user reads it, e.g. 1.0.0
;   FILE_VERSION  the same as four numbers, e.g. 1.0.0.0
;   PANEL         the zemicpl.exe to install
;   ICON          the panel's icon
;   OUTFILE       the installer to write
;
; Command line (installer):   /S  silent;  /LOGON=1 or /LOGON=0  start at
;                             log-on or not (default 1, or as the earlier
;                             install had it);  /DOWNGRADE  install over a
;                             newer version;  /D=folder  last
; Command line (uninstaller): /S  silent;  /REMOVESETTINGS  also remove the
;                             window placement of the user who runs it

Unicode true
; A 64-bit installer for a 64-bit program: its registry view and Program
; Files are the program's own, and it runs where no 32-bit program can.
Target amd64-unicode
SetCompressor /SOLID lzma

; Writing to Program Files and HKLM needs an administrator; the rest of the
; manifest matches the panel's (supported systems, DPI awareness).
RequestExecutionLevel admin
ManifestSupportedOS all
ManifestDPIAware true
ManifestDPIAwareness "PerMonitorV2,System"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WordFunc.nsh

!define PRODUCT "Zemi Control Panel"
!define PUBLISHER "Calvex"
!define EXE "zemicpl.exe"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZemiControlPanel"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "ZemiControlPanel"
!define SETTINGS_KEY "Software\CALVEX\zemi\cpl"
; How long a running copy may take to end before the user is asked, in
; steps of 100 ms.
!define END_WAIT_STEPS 100
; The install folder's only permissions: administrators and SYSTEM full
; control, users read and execute, nothing inherited. Files in it inherit
; them.
!define FOLDER_SDDL "D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zemi"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright © 2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Both directions: the 64-bit registry view, the all-users Start menu, and
; an administrator, or the process ends with ERROR_ELEVATION_REQUIRED.
!macro PrepareMachineWide
  SetRegView 64
  SetShellVarContext all
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_ICONSTOP "${PRODUCT} is installed for all users of this computer, which needs administrator rights." /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
!macroend

; Ends the installed panel if it runs and deletes its file. The panel's own
; -exit closes its window, but the process may still be ending then, and
; Windows does not let a running program's file be deleted: the delete is
; retried until the process has gone. A copy that does not end (another
; user's, say) stops the install or uninstall unless the user closes it and
; retries.
!macro DefineEndAndDeletePanel PREFIX
Function ${PREFIX}EndAndDeletePanel
  ${IfNot} ${FileExists} "$INSTDIR\${EXE}"
    Return
  ${EndIf}
  DetailPrint "Closing ${PRODUCT} if it runs"
  ExecWait '"$INSTDIR\${EXE}" -exit'
  StrCpy $1 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\${EXE}"
    ${IfNot} ${Errors}
      Return
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 >= ${END_WAIT_STEPS}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is still running. Close it (Exit in its tray menu), then retry." /SD IDCANCEL IDRETRY retry
      DetailPrint "${PRODUCT} is still running: $INSTDIR\${EXE} is in use"
      SetErrorLevel 2
      Abort
    retry:
      StrCpy $1 0
    ${EndIf}
    Sleep 100
  ${Loop}
FunctionEnd
!macroend
!insertmacro DefineEndAndDeletePanel ""
!insertmacro DefineEndAndDeletePanel "un."

; The Run value starts the folder's zemicpl.exe in every user's session, and
; the next setup runs it elevated (-exit): a folder outside Program Files
; (/D=) would otherwise inherit write access for every user from its parent.
; Whatever fails here stops the install before a file is written.
Function LockDownFolder
  CreateDirectory "$INSTDIR"
  System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "${FOLDER_SDDL}", i 1, *p .r1, p 0) i .r0'
  ${If} $0 != 0
    System::Call 'advapi32::GetSecurityDescriptorDacl(p r1, *i .r2, *p .r3, *i .r4) i .r0'
    ${If} $0 != 0
      ; DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION on
      ; a file object (1); 0 is ERROR_SUCCESS.
      System::Call 'advapi32::SetNamedSecurityInfoW(w "$INSTDIR", i 1, i 0x80000004, p 0, p 0, p r3, p 0) i .r0'
    ${Else}
      StrCpy $0 "no DACL"
    ${EndIf}
    System::Call 'kernel32::LocalFree(p r1)'
  ${Else}
    StrCpy $0 "no security descriptor"
  ${EndIf}
  ${If} $0 != 0
    MessageBox MB_ICONSTOP "The permissions of $INSTDIR could not be set (error $0)." /SD IDOK
    DetailPrint "The permissions of $INSTDIR could not be set (error $0)"
    SetErrorLevel 2
    Abort
  ${EndIf}
FunctionEnd

; Whether a panel ran before the install ended it: the frame's window class.
Var PanelWasRunning
!define PANEL_WINDOW_CLASS "{D2E79E7A-AA66-4f7c-B6A4-EFA3B66A605B}"

Section "!${PRODUCT}" SecPanel
  SectionIn RO
  FindWindow $0 "${PANEL_WINDOW_CLASS}"
  ${If} $0 != 0
    StrCpy $PanelWasRunning 1
  ${EndIf}
  Call EndAndDeletePanel
  Call LockDownFolder
  SetOutPath "$INSTDIR"
  File "/oname=${EXE}" "${PANEL}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://www.calvex.example/zemi"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Off unless the next section is chosen, also over an install that had it.
  DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
SectionEnd

Section "Start at log-on (hidden in the tray)" SecLogOn
  WriteRegStr HKLM "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\${EXE}" -hide'
SectionEnd

; The panel the install ended comes back as it starts at log-on, hidden in
; the tray, with the user's rights: -restart has the desktop's shell start
; it, not this elevated setup.
Section "-Restart"
  ${If} $PanelWasRunning == 1
    DetailPrint "Starting ${PRODUCT} again"
    ExecWait '"$INSTDIR\${EXE}" -restart' $0
    ${If} $0 != 0
      DetailPrint "${PRODUCT} could not be started again; it starts at the next log-on or from the Start menu"
    ${EndIf}
  ${EndIf}
SectionEnd

Function .onInit
  !insertmacro PrepareMachineWide
  ; Over an earlier install, its folder, unless /D chose another.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $INSTDIR == "$PROGRAMFILES64\Zemi"
    StrCpy $INSTDIR $0
  ${EndIf}
  ; Over an earlier install, its start-at-log-on choice, unless /LOGON=
  ; says otherwise below.
  ${If} $0 != ""
    ReadRegStr $1 HKLM "${RUN_KEY}" "${RUN_VALUE}"
    ${If} $1 == ""
      !insertmacro UnselectSection ${SecLogOn}
    ${EndIf}
  ${EndIf}
  ${GetParameters} $0
  ; An older setup does not replace a newer install unless asked: silent
  ; mode needs /DOWNGRADE, and ends with exit code 3 without it.
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $1 != ""
    ${VersionCompare} "$1" "${VERSION}" $2
    ClearErrors
    ${GetOptions} $0 "/DOWNGRADE" $3
    ${If} $2 == 1
    ${AndIf} ${Errors}
      MessageBox MB_YESNO|MB_ICONEXCLAMATION "${PRODUCT} $1 is installed, which is newer than this setup's ${VERSION}.$\r$\nInstall the older version over it?" /SD IDNO IDYES downgrade
      DetailPrint "${PRODUCT} $1 is installed, newer than ${VERSION}: not replaced"
      SetErrorLevel 3
      Quit
    downgrade:
    ${EndIf}
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/LOGON=" $1
  ${IfNot} ${Errors}
    ${If} $1 == "0"
      !insertmacro UnselectSection ${SecLogOn}
    ${ElseIf} $1 == "1"
      !insertmacro SelectSection ${SecLogOn}
    ${Else}
      MessageBox MB_ICONSTOP "/LOGON= takes 0 or 1, not $\"$1$\"." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "un.${PRODUCT}" SecUnPanel
  SectionIn RO
  Call un.EndAndDeletePanel
  Delete "${SHORTCUT}"
  DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only if empty: never remove what the user put beside it. Not while it
  ; is the current folder, which Windows refuses to remove.
  SetOutPath "$TEMP"
  RMDir "$INSTDIR"
SectionEnd

; The window placement belongs to the user, who may install again: kept
; unless asked.
Section /o "un.Remove my window position and size" SecUnSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\CALVEX\zemi"
  DeleteRegKey /ifempty HKCU "Software\CALVEX"
SectionEnd

Function un.onInit
  !insertmacro PrepareMachineWide
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUnSettings}
  ${EndIf}
FunctionEnd
