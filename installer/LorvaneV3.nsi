; The Windows installer of the plug-in: LorvaneV3.dll into the PlugIns folder of
; Mach3, the two help files into C:\Lorvane_Quellbrin, an entry in Programs and
; Features, and an uninstaller that takes away only what the installer brought.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=V3.11c -DVERSION_NUMBERS=3.11.0.0
;          "-DREQUIREMENT=Needs Windows Vista or later (32-bit or 64-bit)"
;          -DFILES=folder-with-the-dll-and-help-files -DOUTFILE=LorvaneV3-Setup.exe LorvaneV3.nsi

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include WinVer.nsh
!include FileFunc.nsh

!define PRODUCT "LorvaneV3"
!define PUBLISHER "Quellbrin"
; Fixed by the plug-in: it opens its help files here and writes its screenshots and
; diagnostic files here, but never creates the folder itself.
!define PLUGIN_FOLDER "C:\Lorvane_Quellbrin"
!define UNINSTALLER "LorvaneV3-Uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\LorvaneV3"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "C:\Mach3"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} camera plug-in for Mach3, installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "Comments" "${REQUIREMENT}"

; The language chosen at installation is the uninstaller's language too.
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Installer Language"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "$(WELCOME_TEXT)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DIRECTORY_TEXT)"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE leave_directory_page
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString WELCOME_TEXT ${LANG_ENGLISH} "This installs the camera plug-in ${PRODUCT} ${VERSION} for Mach3.$\r$\n$\r$\n${REQUIREMENT}.$\r$\n$\r$\nPlease close Mach3 before you go on."
LangString WELCOME_TEXT ${LANG_GERMAN} "Dies installiert das Kamera-Plugin ${PRODUCT} ${VERSION} für Mach3.$\r$\n$\r$\nBenötigt Windows Vista oder neuer (32 oder 64 Bit).$\r$\n$\r$\nBitte beenden Sie Mach3, bevor Sie fortfahren."
LangString DIRECTORY_TEXT ${LANG_ENGLISH} "Choose the folder of Mach3: the folder that holds Mach3.exe and the folder PlugIns. ${PRODUCT}.dll is copied into its PlugIns folder, the help files go to ${PLUGIN_FOLDER}."
LangString DIRECTORY_TEXT ${LANG_GERMAN} "Wählen Sie den Ordner von Mach3: den Ordner, der Mach3.exe und den Ordner PlugIns enthält. ${PRODUCT}.dll wird in seinen Ordner PlugIns kopiert, die Hilfedateien kommen nach ${PLUGIN_FOLDER}."
LangString NO_PLUGINS_FOLDER ${LANG_ENGLISH} "The folder $INSTDIR has no folder PlugIns, so it is not the folder of Mach3.$\r$\n$\r$\nPlease choose the folder in which Mach3 is installed, for example C:\Mach3."
LangString NO_PLUGINS_FOLDER ${LANG_GERMAN} "Der Ordner $INSTDIR enthält keinen Ordner PlugIns, er ist also nicht der Ordner von Mach3.$\r$\n$\r$\nBitte wählen Sie den Ordner, in dem Mach3 installiert ist, zum Beispiel C:\Mach3."
LangString NEEDS_VISTA ${LANG_ENGLISH} "${PRODUCT}: ${REQUIREMENT}."
LangString NEEDS_VISTA ${LANG_GERMAN} "${PRODUCT}: Benötigt Windows Vista oder neuer (32 oder 64 Bit)."
LangString DISPLAY_NAME ${LANG_ENGLISH} "${PRODUCT} camera plug-in for Mach3"
LangString DISPLAY_NAME ${LANG_GERMAN} "${PRODUCT} Kamera-Plugin für Mach3"

; Exit codes of a refused installation, for silent runs.
!define EXIT_NOT_MACH3_FOLDER 2
!define EXIT_WINDOWS_TOO_OLD 3

Function .onInit
    !insertmacro MUI_LANGDLL_DISPLAY
    ${IfNot} ${AtLeastWinVista}
        MessageBox MB_OK|MB_ICONSTOP "$(NEEDS_VISTA)" /SD IDOK
        SetErrorLevel ${EXIT_WINDOWS_TOO_OLD}
        Quit
    ${EndIf}
FunctionEnd

Function leave_directory_page
    ${IfNot} ${FileExists} "$INSTDIR\PlugIns\*.*"
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(NO_PLUGINS_FOLDER)"
        Abort
    ${EndIf}
FunctionEnd

Section "LorvaneV3"
    ; A silent installation skips the directory page and its check.
    ${IfNot} ${FileExists} "$INSTDIR\PlugIns\*.*"
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(NO_PLUGINS_FOLDER)" /SD IDOK
        SetErrorLevel ${EXIT_NOT_MACH3_FOLDER}
        Quit
    ${EndIf}

    SetOutPath "$INSTDIR\PlugIns"
    File "${FILES}\LorvaneV3.dll"

    SetOutPath "${PLUGIN_FOLDER}"
    File "${FILES}\LorvaneHelpEng.chm"
    File "${FILES}\LorvaneHelpGer.chm"
    WriteUninstaller "${PLUGIN_FOLDER}\${UNINSTALLER}"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "$(DISPLAY_NAME)"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Comments" "${REQUIREMENT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${PLUGIN_FOLDER}\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${PLUGIN_FOLDER}\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "${PLUGIN_FOLDER}" "/M=*.chm /S=0K" $0 $1 $2
    ${GetSize} "$INSTDIR\PlugIns" "/M=LorvaneV3.dll /S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
    !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

; The settings in the user's registry, screenshots, the performance file and the
; system information file belong to the user and stay; so does the folder when
; any of them is in it.
Section "Uninstall"
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
        Delete /REBOOTOK "$0\PlugIns\LorvaneV3.dll"
    ${EndIf}
    Delete "${PLUGIN_FOLDER}\LorvaneHelpEng.chm"
    Delete "${PLUGIN_FOLDER}\LorvaneHelpGer.chm"
    Delete "${PLUGIN_FOLDER}\${UNINSTALLER}"
    RMDir "${PLUGIN_FOLDER}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
