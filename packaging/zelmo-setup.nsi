; The Windows setup program: installs the game for the current user, without administrator
; rights, into %LOCALAPPDATA%\Programs\Zelmo (or the folder /D= names), with a Start menu
; shortcut and an entry under installed apps. scripts/windows-setup.sh runs it:
;   makensis -INPUTCHARSET UTF8 -DBUILD=<Windows build folder> -DOUTFILE=<setup.exe>
;            [-DVERSION=<version>] packaging/zelmo-setup.nsi
; The build folder holds zelmo.exe, zelmo.dat and, in packaging/, what CMake made for the setup
; program: release.nsh (version and publisher), zelmo.ico, README.txt and copyright.txt.

Unicode true
; The game is a 64-bit program; so is its setup program, which also runs where no 32-bit part of
; Windows (or of Wine) is installed.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestSupportedOS all

!ifndef BUILD | OUTFILE
    !error "BUILD and OUTFILE must be defined (-DBUILD=... -DOUTFILE=...)"
!endif
!include "${BUILD}/packaging/release.nsh"

; Windows wants four numbers in a version resource: 0.2 becomes 0.2.0.0.
!searchparse /noerrors "${VERSION}.0.0.0" "" VERSION_1 "." VERSION_2 "." VERSION_3 "." VERSION_4 "."

!define PRODUCT "Zelmo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; Beside the exe it tells the game that it is installed: the player's files then go to
; %LOCALAPPDATA%\Zelmo instead of the program folder. README.md and README.txt name it.
!define MARKER "zelmo-installed.txt"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An installed copy is upgraded or repaired where it lies.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_1}.${VERSION_2}.${VERSION_3}.${VERSION_4}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define MUI_ICON "${BUILD}/packaging/zelmo.ico"
!define MUI_UNICON "${BUILD}/packaging/zelmo.ico"
!define MUI_ABORTWARNING

; No licence is asked to be accepted: the page shows what the game and its font are under, and
; goes on with Next.
!define MUI_PAGE_HEADER_TEXT "$(LicenceHeader)"
!define MUI_PAGE_HEADER_SUBTEXT "$(LicenceSubheader)"
!define MUI_LICENSEPAGE_TEXT_TOP "$(LicenceTop)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${BUILD}/packaging/copyright.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\zelmo.exe"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "$(KeptTitle)"
!define MUI_FINISHPAGE_TEXT "$(KeptText)"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!insertmacro MUI_UNPAGE_FINISH

; The first language is the one for systems in neither language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Polish"

LangString LicenceHeader ${LANG_ENGLISH} "Licences"
LangString LicenceHeader ${LANG_POLISH} "Licencje"
LangString LicenceSubheader ${LANG_ENGLISH} "What the game and its font may be used under."
LangString LicenceSubheader ${LANG_POLISH} "Na jakich zasadach można używać gry i jej czcionki."
LangString LicenceTop ${LANG_ENGLISH} "Press Page Down to see the rest."
LangString LicenceTop ${LANG_POLISH} "Naciśnij Page Down, aby zobaczyć resztę."
LangString LicenceBottom ${LANG_ENGLISH} "Press Next to go on."
LangString LicenceBottom ${LANG_POLISH} "Naciśnij Dalej, aby kontynuować."
LangString GameSection ${LANG_ENGLISH} "Zelmo (the game)"
LangString GameSection ${LANG_POLISH} "Zelmo (gra)"
LangString DesktopSection ${LANG_ENGLISH} "Desktop shortcut"
LangString DesktopSection ${LANG_POLISH} "Skrót na pulpicie"
LangString KeptTitle ${LANG_ENGLISH} "Zelmo has been removed"
LangString KeptTitle ${LANG_POLISH} "Zelmo zostało usunięte"
LangString KeptText ${LANG_ENGLISH} "The program, its shortcuts and its entry under installed apps are gone.$\r$\n$\r$\nYour own files are kept: your record, your settings, your maps and the game's logs stay in$\r$\n$LOCALAPPDATA\${PRODUCT}$\r$\nDelete that folder to remove them too."
LangString KeptText ${LANG_POLISH} "Program, jego skróty i wpis na liście zainstalowanych aplikacji zostały usunięte.$\r$\n$\r$\nTwoje pliki zostały zachowane: rekord, ustawienia, mapy i dzienniki gry pozostają w folderze$\r$\n$LOCALAPPDATA\${PRODUCT}$\r$\nUsuń ten folder, aby usunąć także je."

Section "$(GameSection)" SecGame
    SectionIn RO
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${BUILD}/zelmo.exe"
    File "${BUILD}/zelmo.dat"
    File "${BUILD}/packaging/README.txt"
    File "/oname=Font-Face-B.LICENSE.txt" "${BUILD}/packaging/Font-Face-B.LICENSE.txt"
    FileOpen $0 "$INSTDIR\${MARKER}" w
    FileWrite $0 "Installed by the Zelmo setup program: zelmo.exe keeps the player's files in$\r$\n"
    FileWrite $0 "%LOCALAPPDATA%\${PRODUCT}, not in this folder.$\r$\n"
    FileClose $0
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\zelmo.exe" "" "$INSTDIR\zelmo.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\zelmo.exe$\",0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "$(DesktopSection)" SecDesktop
    SetShellVarContext current
    CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\zelmo.exe" "" "$INSTDIR\zelmo.exe" 0
SectionEnd

; Only what the setup program put there goes: the folder itself only when nothing else is left
; in it, since /D= may have named a folder that holds other files too. The shortcuts and the
; entry go unless they belong to a copy installed since in another folder. The player's files lie
; elsewhere and stay.
Section "Uninstall"
    SetShellVarContext current
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
    ${OrIf} $0 == $INSTDIR
        Delete "$SMPROGRAMS\${PRODUCT}.lnk"
        Delete "$DESKTOP\${PRODUCT}.lnk"
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${EndIf}
    Delete "$INSTDIR\zelmo.exe"
    Delete "$INSTDIR\zelmo.dat"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\Font-Face-B.LICENSE.txt"
    Delete "$INSTDIR\${MARKER}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
