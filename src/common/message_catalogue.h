// Every text the user sees, in German (slot 0) and English (slot 1), as
// Windows-1252 bytes for the ANSI window functions.
#pragma once

#include <atomic>
#include <stdint.h>

// Turns one macro list into both the message numbers and the bilingual table they index, so an id
// and its texts cannot drift apart. Each entry becomes an enumerator, and the table has one row
// for each enumerator, holding a German and an English string. A lookup goes from a message id to
// its row, then from the live Language value to one of the two slots. Language is an atomic shared
// by every caller, so a lookup uses whatever value it holds at that moment. These two constants
// are the slot indexes, so their values must match the order of the strings in a row.
enum { LANGUAGE_GERMAN = 0, LANGUAGE_ENGLISH = 1 };

// The live value of the setting "Lorvane Language" (the settings table points its row
// here): every message box of every layer is worded by it.
extern std::atomic<int32_t> Language;

// The one list of the catalogue, in number order: one line per message with its id,
// its English and its German text. A number stays with its text for good, so a new
// message goes at the end. Numbers 2, 8, 52, 57-59, 64-67, 89, 97, 104 and 123 are
// shown nowhere; they keep their place so that every other number stays fixed.
// From MSG_OUTCOME_MEASURED on, one text per outcome of a measurement, in the order
// of measure/measure_types.h's reasons, then capture/measure_job.h's outcomes; the
// core's reasons added later (numbered from 30) have theirs from MSG_OUTCOME_POINTS_TOO_CLOSE,
// those from MEASURE_MODEL_REASON_FIRST (40) on from MSG_OUTCOME_PROFILE_NOT_EXPLAINED, and
// the core's listed reasons (measure_types.h, from 44) and the later outcomes of
// capture/measure_job.h each where its list names it.
#define LORVANE_MESSAGES(X) \
    /*   0 */ X(MSG_START_CAMERA, "Start camera", "Kamera starten") \
    /*   1 */ X(MSG_MOVE_POSITION_WINDOWS_INSIGHT, "Move position windows insight", "Positions Fenster in Sichtbereich verschieben") \
    /*   2 */ X(MSG_START_CAMERA_2, "Start camera", "Kamera starten") /* shown nowhere */ \
    /*   3 */ X(MSG_HELP_FOR_LORVANE, "Help for Lorvane", "Hilfe f\374r Lorvane") \
    /*   4 */ X(MSG_NO_HELP_AVAILABLE, "Application path == 0\n\r No help available", "Application path == 0\n\r Hilfe nicht verf\374gbar") \
    /*   5 */ X(MSG_UNABLE_TO_CONNECT_TO_CAMERA, "Unable to connect to camera", "Es kann keine Verbindung zur Kamera hergestellt werden") \
    /*   6 */ X(MSG_PLEASE_SELECT_A_CAMERA, "Please select a camera", "Bitte eine Kamera ausw\344hlen") \
    /*   7 */ X(MSG_CAMERA_WINDOW_MUST_BE_CLOSED, "Camera window must be closed", "Camera Fentser muss geschlossen sein") \
    /*   8 */ X(MSG_SHOW_ADDITIONAL_ERROR, "Show additional error", "Show additional error") /* shown nowhere */ \
    /*   9 */ X(MSG_VERFAHREN, "Verfahren", "Verfahren") \
    /*  10 */ X(MSG_TERMINATING_NOT_POSSIBLE, "Terminating currently not possible. \"Move offsett\" busy!", "Beenden zur Zeit nicht m\366glich, da \"Verrechnung\" noch l\344uft!") \
    /*  11 */ X(MSG_SET_DRO_TO_0_AFTER_OFFSETTING, "Set DRO to 0 after offsetting", "DRO nach verfahren auf 0 setzen") \
    /*  12 */ X(MSG_SET_DRO_TO_0_AT_TERMINATION, "Set DRO to 0 at plugin termination", "DRO bei Plugin Beendigung auf 0 setzen") \
    /*  13 */ X(MSG_MOVING_OFFSET_MACHINE_COORDS, "\"Moving offset\" not possible if Machine coords selected", "(\"Offset Verrechnung\" nicht m\366glich, wenn Maschinenkoordinaten ausgew\344hlt!") \
    /*  14 */ X(MSG_SHOW_BUTTON_MOVE_OFFSET, "Show button \"Move Offset\" on main window", "Button \"Offset Verrechnen\" auf Haupfenster") \
    /*  15 */ X(MSG_ZERO_DRO_NEEDS_LPT, "\"Reset DRO to 0 after offsetting \" is only available, if machine is controled by the LPT interface", "\"DRO nach verfahren auf 0 setzen\" ist nur m\366glich wenn die Maschine \374ber die LPT Schnittstelle gesteuert wird") \
    /*  16 */ X(MSG_TERMINATE_NEEDS_LPT, "\"Terminate plugin after offseting\" is only available, if machine is controled by the LPT interface", "\"Plugin beenden nach Offset verfahren\" ist nur m\366glich wenn die Maschine \374ber die LPT Schnittstelle gesteuert wird") \
    /*  17 */ X(MSG_LPT_INTERFCAE_IS_USED, "LPT interfcae is used", "LPT Schnittstelle wird benutzt") \
    /*  18 */ X(MSG_TERMINATE_PLUGIN_AFTER_OFFSETTING, "Terminate Plugin after Offsetting", "Nach Offset verrechnen Plugin beenden") \
    /*  19 */ X(MSG_DRO_X_CROSSHAIR, "DRO X Crosshair", "DRO X Fadenkreuz") \
    /*  20 */ X(MSG_DRO_Y_CROSSHAIR, "DRO Y Crosshair", "DRO Y Fadenkreuz") \
    /*  21 */ X(MSG_DRO_DIAMETER, "DRO Diameter", "DRO Durchmesser") \
    /*  22 */ X(MSG_SCREENSHOT_PATH, "ScreenShot Path", "Bildschirm Foto Pfad") \
    /*  23 */ X(MSG_SCREENSHOT, "ScreenShot", "Bildschirm Foto") \
    /*  24 */ X(MSG_LED_NMB_TRIGGER_SCREENSHOT, "LED Nmb Trigger ScreenShot", "LED Nr Trigger Bildschirm Foto") \
    /*  25 */ X(MSG_IMAGE_SCALABLE, "Image scalable", "Bild skalierbarr") \
    /*  26 */ X(MSG_ORDER, "Order", "Reihenfolge") \
    /*  27 */ X(MSG_RECTANGLE, "Rectangle", "Rechteck") \
    /*  28 */ X(MSG_NO_SYSTEM_MENU_BAR, "No system menu bar", "Keine System Men\374 Leiste") \
    /*  29 */ X(MSG_SHOW_POS, "Show Pos", "Pos anzeigen") \
    /*  30 */ X(MSG_SHOW_DISTANCES, "Show Distance(s)", "Distanz(en) anzeigen") \
    /*  31 */ X(MSG_DISTANCE, "Distance", "Distanz") \
    /*  32 */ X(MSG_SHOW_STARTPOINT, "Show Startpoint", "Startpunkt ein") \
    /*  33 */ X(MSG_SYSTEM_UNIT, "System Unit", "System Einheit") \
    /*  34 */ X(MSG_UNKNOWN_UNIT, "Unknown unit", "Unbekannte Einheit") \
    /*  35 */ X(MSG_NO_DIRECTION, "No Add or Sub direction specified. No execution!\n\rPlease specify in CONFIG Dialog", "Es wurde keine Add- oder Sub Richtung angegeben. Keine Ausf\374hrung!\n\rBitte in CONFIG Dialog festlegen") \
    /*  36 */ X(MSG_FIRST_START_WARNING, "Attention! If Mach3 is terminated while the plugin is open, Mach3 messenges may be covered by the plugin window.\n Please terminate plugin first.", "Achtung ! Wenn Mach3 beendet wird, w\344hrend das Lorvane ge\366ffnet ist, k\366nnen Mach3 Meldungen \"unter\" dem Kamera Fenster verdeckt werden.\nDaher bitte erst das Plugin beenden.") \
    /*  37 */ X(MSG_RESET_QUESTION, "Do you really want to change all settings to their default values?", "Alle Programm Einstellungen auf Standard Werte setzen?") \
    /*  38 */ X(MSG_ONLY_ADD_OR_SUB, "Only Add OR Sub Button allowed. For savety reasons both are reset", "Nur Add ODER Sub Button erlaubt. Beide wurde sicherheitshalber zur\374ckgesetzt") \
    /*  39 */ X(MSG_RESET_SETTINGS_TO_DEFAULT, "Reset Settings to Default", "Werte auf Standard zur\374ckstellen") \
    /*  40 */ X(MSG_NO_SSE, "Can't find SSE-processor feature!", "Kann SSE-Prozessor Feature nicht finden!") \
    /*  41 */ X(MSG_NO_SSE2, "Can't find SSE2-processor feature!", "Kann SSE2-Prozessor Feature nicht finden!") \
    /*  42 */ X(MSG_NO_MMX, "Can't find MMX-processor feature!", "Kann MMX-Prozessor Features nicht finden!") \
    /*  43 */ X(MSG_DIFF_0, "Diff = 0", "Diff = 0") \
    /*  44 */ X(MSG_REGISTRY_KEY_NOT_FOUND, "Registry key not found", "Registry Schl\374ssel nicht gefunden") \
    /*  45 */ X(MSG_CENTRE, "Center", "Mitte") \
    /*  46 */ X(MSG_TOP_LEFT, "top, left", "Links, oben") \
    /*  47 */ X(MSG_CROSSHAIR_POSITION_RELATIVE, "Crosshair position relative", "Fadenkreuz Position relative:") \
    /*  48 */ X(MSG_HELP_FILE, "C:\\Lorvane_Quellbrin\\LorvaneHelpEng.chm", "C:\\Lorvane_Quellbrin\\LorvaneHelpGer.chm") \
    /*  49 */ X(MSG_HELP_FILE_NOT_FOUND, "Help file not found", "Hilfe Datei nicht gefunden") \
    /*  50 */ X(MSG_MOVE_CROSSHAIR, "Move Crosshair", "Fadenkreuz verschieben") \
    /*  51 */ X(MSG_MACH3_CONFIG, "Mach3 Config", "Mach3 Config") \
    /*  52 */ X(MSG_CAMERA_SELECTION, "Camera Selection", "Camera Selection") /* shown nowhere */ \
    /*  53 */ X(MSG_KAMERA_AUFLOESUNG, "Kamera Aufl\366sung", "Kamera Aufl\366sung") \
    /*  54 */ X(MSG_CAMERA_RESOLUTIONS, "Camera Resolutions", "Kamera Aufl\366sungungen") \
    /*  55 */ X(MSG_SETTINGS, "Settings", "Einstellungen") \
    /*  56 */ X(MSG_PLUGIN_SETTINGS, "Plugin Settings", "Plugin Einstellungen") \
    /*  57 */ X(MSG_PICTURE_SIZE, "Picture size", "Picture size") /* shown nowhere */ \
    /*  58 */ X(MSG_WIDTH, "Width", "Width") /* shown nowhere */ \
    /*  59 */ X(MSG_HEIGHT, "Height", "Height") /* shown nowhere */ \
    /*  60 */ X(MSG_FONT, "Font", "Schrift") \
    /*  61 */ X(MSG_CHANGE, "change", "\344ndern") \
    /*  62 */ X(MSG_PLUGIN_FILE_NOT_FOUND, "Plugin file Lorvane.dll not found", "Plugin Datei Lorvane.dll nicht gefunden") \
    /*  63 */ X(MSG_RICHED_NOT_FOUND, "File RichEd20.dll not found", "Datei RichEd20.dll nicht gefunden") \
    /*  64 */ X(MSG_NO_CAMERA_FOUND, "No camera found", "No camera found") /* shown nowhere */ \
    /*  65 */ X(MSG_NO_CAMERA_DRIVER_FOUND, "No camera driver found", "No camera driver found") /* shown nowhere */ \
    /*  66 */ X(MSG_SEARCHING_FOR_CAMERAS, "Searching for cameras", "Searching for cameras") /* shown nowhere */ \
    /*  67 */ X(MSG_WAITING_FOR_CAMERA, "Waiting for response of camera", "Waiting for response of camera") /* shown nowhere */ \
    /*  68 */ X(MSG_PLEASE_WAIT, "Please wait", "Bitte warten") \
    /*  69 */ X(MSG_DETERMINING_CAMERA_RESOLUTIONS, "Determining camera resolutions", "Ermitteln der Kamera Aufl\366sungen") \
    /*  70 */ X(MSG_LORVANE_ERROR, "Lorvane ERROR", "Lorvane FEHLER") \
    /*  71 */ X(MSG_LORVANE_WARNING, "Lorvane warning", "Lorvane Warnung") \
    /*  72 */ X(MSG_LORVANE_INFO, "Lorvane info", "Lorvane Info") \
    /*  73 */ X(MSG_MACHINE_IS_IN_EMERGANCY_STOP, "Machine is in emergancy stop", "Maschine ist in Nothalt") \
    /*  74 */ X(MSG_SHOW_COORDINATES, "Show coordinates", "Koordinaten anzeigen") \
    /*  75 */ X(MSG_SHOW_DISTANCE, "Show distance", "Distanz anzeigen") \
    /*  76 */ X(MSG_SHOW_STARTPOINT_76, "Show Startpoint", "Startpunkt ein") \
    /*  77 */ X(MSG_SHOW_CROSSHAIR_POS, "Show crosshair pos", "Fadenkreuz Pos anzeigen") \
    /*  78 */ X(MSG_SHOW_CROSSHAIR, "Show crosshair", "Faden-  kreuz ein") \
    /*  79 */ X(MSG_SHOW_CIRCLE, "Show circle", "Kreis ein") \
    /*  80 */ X(MSG_SHOW_RECTANGLE, "Show Rectangle", "Rechteck ein") \
    /*  81 */ X(MSG_CIRCLE, "Circle", "Kreis") \
    /*  82 */ X(MSG_ANGLE, "Angle", "Winkel") \
    /*  83 */ X(MSG_FRAMERATE, "Framerate", "Abtastrate") \
    /*  84 */ X(MSG_CIRCLE_84, "Circle", "Kreis") \
    /*  85 */ X(MSG_CROSSHAIR, "Crosshair", "Fadenkreuz") \
    /*  86 */ X(MSG_RECTANGLE_86, "Rectangle", "Rechteck") \
    /*  87 */ X(MSG_CROSSHAIR_INTERRUPTED, "Crosshair interrupted", "Fadenkreuz unterbrochen") \
    /*  88 */ X(MSG_CROSSHAIR_GAP, "Crosshair gap", "Fadenkreuz L\374cke") \
    /*  89 */ X(MSG_SELECT_CAMERA, "Select Camera", "Select Camera") /* shown nowhere */ \
    /*  90 */ X(MSG_CAM_SETTINGS, "Cam settings", "Kamera Einst.") \
    /*  91 */ X(MSG_CLOSE, "Close", "schlie\337en") \
    /*  92 */ X(MSG_ANOTHER_JOB_BUSY, "Another job busy", "Momentan l\344uft noch ein anderer Auftrag") \
    /*  93 */ X(MSG_TERMINATE, "Terminate", "Beenden") \
    /*  94 */ X(MSG_DIALOG_SETTINGS, "Dialog settings", "Dialog Einst") \
    /*  95 */ X(MSG_OK, "OK", "OK") \
    /*  96 */ X(MSG_CANCEL, "Cancel", "abbrechen") \
    /*  97 */ X(MSG_IMAGE_COVERS_WINDOW, "Warning, image covers underlaying window.. Continue?", "Warning, image covers underlaying window.. Continue?") /* shown nowhere */ \
    /*  98 */ X(MSG_MOVE_OFFSET, "Move offset", "Offset verrechnen") \
    /*  99 */ X(MSG_MORE_THEN_1_DELIMITER, "More then 1 delimiter", "Mehr als 1 Trennzeichen") \
    /* 100 */ X(MSG_INVALID_ENTRY, "Invalid entry", "Invalid entry") /* a number field whose text cannot be taken */ \
    /* 101 */ X(MSG_INVALID_CHARACTER, "Invalid character", "Ung\374ltiges Zeichen") \
    /* 102 */ X(MSG_INVALID_SPEED_VALUE, "Invalid speed value", "Ung\374ltige Geschwindigkeit") \
    /* 103 */ X(MSG_INVALID_SPEED_VALUE_103, "Invalid speed value", "Ung\374ltige Geschwindigkeit") \
    /* 104 */ X(MSG_CAMERA_SELECTION_104, "Camera selection", "Camera selection") /* shown nowhere */ \
    /* 105 */ X(MSG_MOVE_CONFIRMATION, "Attention !\nThis operations moves the mill head!\nThe distance is determined by the actuell adressing mode G90 / G91 (incremental or absolute)\n\n Z-axis isn't moved\n\n                       Continue?", "Achtung ! \nDiese Operation bewegt den Fr\344skopf!\nDer Weg wird durch die momentane Adressierungsart G90 / G91 (inkrementell oder absolut) festgelegt!\n\n Z-Achse wird nicht bewegt!\n                         Durchf\374hren?") \
    /* 106 */ X(MSG_AXIS_MUST_BE_ENABLED, "At least one axis must be enabled in Config dialog", "Es muss mindestens eine Achse im Config Dialog \"Enabled\" sein.") \
    /* 107 */ X(MSG_AXIS_MUST_BE_SELECTED, "At least one axis must be selecetd in the config dialog", "Es muss mindestens eine Achse im Config Dialog ausgew\344hlt sein.") \
    /* 108 */ X(MSG_NO_RESOLUTION_SELECTED, "No resolution selected", "Keine Aufl\366sung ausgew\344hlt.") \
    /* 109 */ X(MSG_SHOW_WARNING, "Show warning", "Warnung anzeigen") \
    /* 110 */ X(MSG_KEEP_FOCUS_ON_MACH, "Keep focus on Mach", "Fokus auf Mach belassen") \
    /* 111 */ X(MSG_CROSSHAIR_CENTRED, "Crosshair centered", "Fadenkreuz zentriert") \
    /* 112 */ X(MSG_SPEED_F, "Speed (F)", "Geschwindigkeit (F)") \
    /* 113 */ X(MSG_REMEMBER_WINDOW_POSITIONS, "Remember window positions", "Wnd Positionen merken") \
    /* 114 */ X(MSG_FONT_NAME, "Font name", "Schrift Name") \
    /* 115 */ X(MSG_FONT_HEIGHT, "Font height", "Schrift H\366he") \
    /* 116 */ X(MSG_FONT_WIDTH, "Font width", "Schrift Breite") \
    /* 117 */ X(MSG_FONT_WEIGHT, "Font weight", "Schrift St\344rke") \
    /* 118 */ X(MSG_MACRO_CONTROLLED, "Macro controlled", "Makro gesteuert") \
    /* 119 */ X(MSG_LED_NUMBER_FOR_CAMERA_ON, "LED number for camera on", "LED Nummer f\374r Kamera ein") \
    /* 120 */ X(MSG_LED_NUMBER_FOR_CAMERA_OFF, "LED number for camera off", "LED Nummer f\374r Kamera aus") \
    /* 121 */ X(MSG_LED_NUMBER_FOR_CAMERA_ON_OFF, "LED number for camera on / off", "LED Nummer f\374r Kamera ein / aus") \
    /* 122 */ X(MSG_MACRO_CONTROL_ON, "Macro control on", "Makro Steuerung ein") \
    /* 123 */ X(MSG_OUT_OF_MEMORY_HEAP, "Out of memory (Heap)", "Out of memory (Heap)") /* shown nowhere */ \
    /* 124 */ X(MSG_SAVE_SCROLL_OFFSET, "Save Scroll Offset", "Scroll Offset speichern") \
    /* 125 */ X(MSG_SCROLL_OFFSET_X_CENTRE, "Set Scroll Offset X center of image", "Scroll Offset X auf Bildmitte") \
    /* 126 */ X(MSG_SCROLL_OFFSET_Y_CENTRE, "Set Scroll Offset Y center of image", "Scroll Offset Y auf Bildmitte") /* names the axis its button moves */ \
    /* 127 */ X(MSG_MOVE_CROSSHAIR_127, "Move crosshair", "Fadenkreuz verschieben") \
    /* 128 */ X(MSG_CROSSHAIR_SCOLLING_ENABLED, "Crosshair scolling enabled", "Fadenkreuz verschieben") \
    /* 129 */ X(MSG_CENTRED_AND_SCROLLING, "Crosshair centered AND Move crosshair not allowed", "Fadenkreuz zentriert UND Fadenkreuz verschieben nicht erlaubt") \
    /* 130 */ X(MSG_OUTCOME_MEASURED, "Measured", "Gemessen") \
    /* 131 */ X(MSG_OUTCOME_BAD_FRAME, "The frame cannot be read", "Bild nicht lesbar") \
    /* 132 */ X(MSG_OUTCOME_BAD_INPUT, "The measurement's values are not usable", "Messung mit unbrauchbaren Werten") \
    /* 133 */ X(MSG_OUTCOME_OUT_OF_VIEW, "It reaches past the edge of the image", "Reicht \374ber den Bildrand") \
    /* 134 */ X(MSG_OUTCOME_NO_CLEAR_EDGE, "No clear edge", "Keine klare Kante") \
    /* 135 */ X(MSG_OUTCOME_CONTRAST_TOO_LOW, "No clear edge: contrast too low", "Keine klare Kante: Kontrast zu gering") \
    /* 136 */ X(MSG_OUTCOME_AMBIGUOUS_EDGE, "No clear edge: two edges of similar strength", "Keine klare Kante: zwei \344hnlich starke Kanten") \
    /* 137 */ X(MSG_OUTCOME_EDGE_AT_SEARCH_END, "No clear edge: it lies at the end of the search", "Keine klare Kante: sie liegt am Ende der Suche") \
    /* 138 */ X(MSG_OUTCOME_TOO_FEW_EDGES, "Too few edge points found", "Zu wenige Kantenpunkte gefunden") \
    /* 139 */ X(MSG_OUTCOME_POOR_COVERAGE, "The edge points cover too little of the circle", "Die Kantenpunkte decken zu wenig vom Kreis ab") \
    /* 140 */ X(MSG_OUTCOME_RESIDUAL_TOO_LARGE, "Residual too large", "Restfehler zu gro\337") \
    /* 141 */ X(MSG_OUTCOME_CENTRE_OUTSIDE, "The crosshair is not inside the circle", "Das Fadenkreuz liegt nicht im Kreis") \
    /* 142 */ X(MSG_OUTCOME_TOO_FEW_POINTS, "Too few points (at least 3)", "Zu wenige Punkte (mindestens 3)") \
    /* 143 */ X(MSG_OUTCOME_COLLINEAR_POINTS, "The points lie on one line", "Die Punkte liegen auf einer Linie") \
    /* 144 */ X(MSG_OUTCOME_Z_CHANGED, "Z changed between the points", "Z hat sich zwischen den Punkten ge\344ndert") \
    /* 145 */ X(MSG_OUTCOME_NO_MARK, "No mark at the crosshair", "Keine Marke am Fadenkreuz") \
    /* 146 */ X(MSG_OUTCOME_MARK_NOT_FOUND, "Mark not found", "Marke nicht gefunden") \
    /* 147 */ X(MSG_OUTCOME_MARK_AMBIGUOUS, "Mark found in two places", "Marke an zwei Stellen gefunden") \
    /* 148 */ X(MSG_OUTCOME_NO_CALIBRATION, "No calibration", "Keine Kalibrierung") \
    /* 149 */ X(MSG_OUTCOME_Z_STEP_TOO_SMALL, "Z step too small", "Z-Schritt zu klein") \
    /* 150 */ X(MSG_OUTCOME_NO_MEMORY, "Out of memory for the measurement", "Kein Speicher f\374r die Messung") \
    /* 151 */ X(MSG_OUTCOME_NO_FRAME, "No frame from the camera", "Kein Bild von der Kamera") \
    /* 152 */ X(MSG_OUTCOME_BUSY, "A measurement is still under way", "Eine Messung l\344uft noch") \
    /* 153 */ X(MSG_OUTCOME_OTHER_IMAGE_SIZE, "The calibration was taken at another image size", "Die Kalibrierung wurde bei einer anderen Bildgr\366\337e aufgenommen") \
    /* 154 */ X(MSG_OUTCOME_NO_OFFSET_DIRECTION, "No offset direction (Add / Sub) set: no spindle position", "Keine Offset Richtung (Add / Sub) eingestellt: keine Spindelposition") \
    /* 155 */ X(MSG_OUTCOME_XY_MOVED, "Only Z may move between the two points", "Nur Z darf sich zwischen den beiden Punkten bewegen") \
    /* 156 */ X(MSG_OUTCOME_NO_EDGE_TO_ADD, "Snap to an edge first, calibrated", "Zuerst kalibriert an einer Kante einrasten") \
    /* 157 */ X(MSG_OUTCOME_BAD_CALIBRATION, "The stored calibration is not usable", "Die gespeicherte Kalibrierung ist unbrauchbar") \
    /* 158 */ X(MSG_OUTCOME_TOO_MANY_POINTS, "No more points can be added", "Keine weiteren Punkte m\366glich") \
    /* 159 */ X(MSG_OUTCOME_BAD_LIMIT, "A measuring limit is not usable: set it again in the tool window", "Ein Grenzwert der Messungen ist unbrauchbar: bitte im Messfenster neu setzen") \
    /* 160 */ X(MSG_MEASURE_SNAP_TO_EDGE, "Snap to edge", "An Kante einrasten") \
    /* 161 */ X(MSG_MEASURE_LEFT, "Left", "Links") \
    /* 162 */ X(MSG_MEASURE_RIGHT, "Right", "Rechts") \
    /* 163 */ X(MSG_MEASURE_UP, "Up", "Oben") \
    /* 164 */ X(MSG_MEASURE_DOWN, "Down", "Unten") \
    /* 165 */ X(MSG_MEASURE_FIND_CENTRE, "Find centre", "Mitte finden") \
    /* 166 */ X(MSG_MEASURE_CALIBRATE, "Calibrate...", "Kalibrieren...") \
    /* 167 */ X(MSG_MEASURE_TILT_MENU, "Measure tilt...", "Neigung messen...") \
    /* 168 */ X(MSG_MEASURE_TITLE, "Measure", "Messen") \
    /* 169 */ X(MSG_MEASURE_RESULT_GROUP, "Result", "Ergebnis") \
    /* 170 */ X(MSG_MEASURE_STEPS_GROUP, "Steps", "Schritte") \
    /* 171 */ X(MSG_MEASURE_MODE_CALIBRATION, "Calibration", "Kalibrierung") \
    /* 172 */ X(MSG_MEASURE_MODE_TILT, "Tilt", "Neigung") \
    /* 173 */ X(MSG_MEASURE_MODE_BORE, "Bore from points", "Bohrung aus Punkten") \
    /* 174 */ X(MSG_MEASURE_ADD_POINT, "Add point", "Punkt hinzuf\374gen") \
    /* 175 */ X(MSG_MEASURE_SOLVE, "Solve", "Berechnen") \
    /* 176 */ X(MSG_MEASURE_CLEAR, "Clear points", "Punkte l\366schen") \
    /* 177 */ X(MSG_MEASURE_FORGET, "Forget calibration", "Kalibrierung l\366schen") \
    /* 178 */ X(MSG_MEASURE_MOVE_TO_EDGE, "Move to edge", "Zur Kante fahren") \
    /* 179 */ X(MSG_MEASURE_MOVE_TO_CENTRE, "Move to centre", "Zur Mitte fahren") \
    /* 180 */ X(MSG_MEASURE_MACRO_GROUP, "Macro: LED and DRO numbers", "Makro: LED und DRO Nummern") \
    /* 181 */ X(MSG_MEASURE_LIMITS_GROUP, "Limits", "Grenzen") \
    /* 182 */ X(MSG_MEASURE_LED_LEFT, "LED edge left", "LED Kante links") \
    /* 183 */ X(MSG_MEASURE_LED_RIGHT, "LED edge right", "LED Kante rechts") \
    /* 184 */ X(MSG_MEASURE_LED_UP, "LED edge up", "LED Kante oben") \
    /* 185 */ X(MSG_MEASURE_LED_DOWN, "LED edge down", "LED Kante unten") \
    /* 186 */ X(MSG_MEASURE_LED_CENTRE, "LED centre", "LED Mitte") \
    /* 187 */ X(MSG_MEASURE_DRO_X, "DRO X", "DRO X") \
    /* 188 */ X(MSG_MEASURE_DRO_Y, "DRO Y", "DRO Y") \
    /* 189 */ X(MSG_MEASURE_DRO_DIAMETER, "DRO diameter", "DRO Durchmesser") \
    /* 190 */ X(MSG_MEASURE_DRO_STATUS, "DRO status", "DRO Status") \
    /* 191 */ X(MSG_MEASURE_MIN_CONTRAST, "Min. contrast (levels)", "Min. Kontrast (Stufen)") \
    /* 192 */ X(MSG_MEASURE_BAND_WIDTH, "Band width (px)", "Bandbreite (px)") \
    /* 193 */ X(MSG_MEASURE_MAX_RESIDUAL, "Max. calibration residual (px)", "Max. Restfehler Kalibrierung (px)") \
    /* 194 */ X(MSG_MEASURE_BORE_RESIDUAL, "Max. bore / edge residual (mm)", "Max. Restfehler Bohrung / Kante (mm)") \
    /* 195 */ X(MSG_MEASURE_MIN_Z_STEP, "Min. Z step for tilt (mm)", "Min. Z-Schritt Neigung (mm)") \
    /* 196 */ X(MSG_MEASURE_EDGE_PIXELS, "Edge %s: %.2f px from the crosshair (x %.2f, y %.2f), contrast %.0f", "Kante %s: %.2f px vom Fadenkreuz (x %.2f, y %.2f), Kontrast %.0f") \
    /* 197 */ X(MSG_MEASURE_EDGE_MACHINE, "X %.4f  Y %.4f  (%.4f from the crosshair)", "X %.4f  Y %.4f  (%.4f vom Fadenkreuz)") \
    /* 198 */ X(MSG_MEASURE_CENTRE_PIXELS, "Centre x %.2f, y %.2f px, diameter %.2f px, residual %.3f px, %d rays", "Mitte x %.2f, y %.2f px, Durchmesser %.2f px, Restfehler %.3f px, %d Strahlen") \
    /* 199 */ X(MSG_MEASURE_CENTRE_MACHINE, "X %.4f  Y %.4f  diameter %.4f", "X %.4f  Y %.4f  Durchmesser %.4f") \
    /* 200 */ X(MSG_MEASURE_NOT_IN_MACHINE_UNITS, "Not in machine units: %s", "Nicht in Maschineneinheiten: %s") \
    /* 201 */ X(MSG_MEASURE_COST, "Measured in %.1f ms; waited %.2f s to settle", "Gemessen in %.1f ms; %.2f s auf Ruhe gewartet") /* and how long the machine and the picture took to settle */ \
    /* 202 */ X(MSG_MEASURE_CALIBRATION_RESULT, "Scale %.6f / %.6f per px, rotation %.3f deg, skew %.3f deg, %s; residual %.5f (%.3f px), %d points", "Ma\337stab %.6f / %.6f pro px, Drehung %.3f\260, Schr\344ge %.3f\260, %s; Restfehler %.5f (%.3f px), %d Punkte") \
    /* 203 */ X(MSG_MEASURE_MIRRORED, "mirrored", "gespiegelt") \
    /* 204 */ X(MSG_MEASURE_NOT_MIRRORED, "not mirrored", "nicht gespiegelt") \
    /* 205 */ X(MSG_MEASURE_CALIBRATIONS_STORED, "Calibrations at Z %s", "Kalibrierungen bei Z %s") \
    /* 206 */ X(MSG_MEASURE_NO_CALIBRATION_STORED, "No calibration stored", "Keine Kalibrierung gespeichert") \
    /* 207 */ X(MSG_MEASURE_TILT_RESULT, "Tilt %.3f deg towards %.1f deg; the offset changes by X %.5f Y %.5f per unit of Z; scale %.3f %% per unit of Z", "Neigung %.3f\260 Richtung %.1f\260; der Offset \344ndert sich um X %.5f Y %.5f pro Einheit Z; Ma\337stab %.3f %% pro Einheit Z") \
    /* 208 */ X(MSG_MEASURE_BORE_RESULT, "Bore X %.4f Y %.4f, diameter %.4f, residual %.5f, %d points", "Bohrung X %.4f Y %.4f, Durchmesser %.4f, Restfehler %.5f, %d Punkte") \
    /* 209 */ X(MSG_MEASURE_POINT_NOT_USED, "not used", "nicht verwendet") \
    /* 210 */ X(MSG_NO_CAMERA_SIGNAL, "No camera signal", "Kein Kamerasignal") /* over the picture of a camera that no longer delivers */ \
    /* 211 */ X(MSG_OUTCOME_POINTS_TOO_CLOSE, "The points lie too close together along the edge", "Die Punkte liegen zu dicht beieinander") /* the core's later reasons, in their order */ \
    /* 212 */ X(MSG_OUTCOME_LINES_PARALLEL, "The two edges are too near parallel for a corner", "Die beiden Kanten sind f\374r eine Ecke zu nahe parallel") \
    /* 213 */ X(MSG_MEASURE_MODE_EDGE_LINE, "Edge line", "Kantenlinie") \
    /* 214 */ X(MSG_MEASURE_MODE_CORNER, "Corner", "Ecke") \
    /* 215 */ X(MSG_MEASURE_SET_ZERO, "Set zero here", "Nullpunkt hier") \
    /* 216 */ X(MSG_MEASURE_LINE_RESULT, "Edge along %s: %+.4f deg \261%.4f deg; %s %.4f \261%.4f at %s %.4f; residual %.5f, %d points (\261 2 sigma)", "Kante entlang %s: %+.4f\260 \261%.4f\260; %s %.4f \261%.4f bei %s %.4f; Restfehler %.5f, %d Punkte (\261 2 Sigma)") \
    /* 217 */ X(MSG_MEASURE_CORNER_RESULT, "Corner X %.4f \261%.4f  Y %.4f \261%.4f (\261 2 sigma); the edges meet at %.3f deg", "Ecke X %.4f \261%.4f  Y %.4f \261%.4f (\261 2 Sigma); Winkel der Kanten %.3f\260") \
    /* 218 */ X(MSG_MEASURE_CORNER_NEXT_EDGE, "Now the points of the second edge", "Nun die Punkte der zweiten Kante") \
    /* 219 */ X(MSG_MEASURE_POINT_RESIDUAL, "  residual %+.5f", "  Restfehler %+.5f") \
    /* 220 */ X(MSG_SET_ZERO_QUESTION, "Make this point the work zero?\n(The current fixture's offset is changed; the machine does not move.)\n\n%s\n                       Continue?", "Diesen Punkt zum Werkst\374ck-Nullpunkt machen?\n(Die Verschiebung des aktuellen Nullpunkts wird ge\344ndert, die Maschine bewegt sich nicht.)\n\n%s\n                       Fortfahren?") \
    /* 221 */ X(MSG_SET_ZERO_AXIS, "%s now %.4f, afterwards %.4f\n", "%s jetzt %.4f, danach %.4f\n") \
    /* 222 */ X(MSG_SET_ZERO_MACHINE_COORDS, "Setting the zero is not possible while machine coordinates are shown", "Nullpunkt setzen ist nicht m\366glich, solange Maschinenkoordinaten angezeigt werden") \
    /* 223 */ X(MSG_OFFSET_FOLLOWS_Z_NOT_USABLE, "The stored values of \"Offset follows Z\" are not usable: measure the tilt again or set them in the tool window", "Die gespeicherten Werte von \"Offset folgt Z\" sind unbrauchbar: bitte die Neigung neu messen oder im Messfenster setzen") \
    /* 224 */ X(MSG_MEASURE_OFFSET_FOLLOWS_Z, "Offset follows Z (X %+.5f, Y %+.5f per unit of Z)", "Offset folgt Z (X %+.5f, Y %+.5f pro Einheit Z)") \
    /* 225 */ X(MSG_MEASURE_OFFSET_Z, "Offsets hold at Z", "Offsets gelten bei Z") \
    /* 226 */ X(MSG_CAMERA_WINDOW_MENU, "Camera...", "Kamera...") \
    /* 227 */ X(MSG_CAMERA_WINDOW_TITLE, "Camera", "Kamera") \
    /* 228 */ X(MSG_CAMERA_FOCUS, "Focus", "Fokus") \
    /* 229 */ X(MSG_CAMERA_EXPOSURE, "Exposure", "Belichtung") \
    /* 230 */ X(MSG_CAMERA_GAIN, "Gain", "Verst\344rkung") \
    /* 231 */ X(MSG_CAMERA_BRIGHTNESS, "Brightness", "Helligkeit") \
    /* 232 */ X(MSG_CAMERA_CONTRAST, "Contrast", "Kontrast") \
    /* 233 */ X(MSG_CAMERA_WHITE_BALANCE, "White balance", "Wei\337abgleich") \
    /* 234 */ X(MSG_CAMERA_ZOOM, "Zoom", "Zoom") \
    /* 235 */ X(MSG_CAMERA_AUTO, "Auto", "Auto") \
    /* 236 */ X(MSG_CAMERA_LOCK, "Lock for measuring", "F\374r Messungen festhalten") \
    /* 237 */ X(MSG_CAMERA_DRIVER_PAGE, "Camera settings...", "Kameraeinstellungen...") \
    /* 238 */ X(MSG_CAMERA_NO_SETTINGS, "This camera has none of these settings.", "Diese Kamera hat keine dieser Einstellungen.") \
    /* 239 */ X(MSG_CAMERA_STORED_UNREADABLE, "The settings stored for this camera cannot be read and were not applied.", "Die f\374r diese Kamera gespeicherten Einstellungen sind nicht lesbar und wurden nicht angewandt.") \
    /* 240 */ X(MSG_CAMERA_NOT_TAKEN, "The camera did not take the setting.", "Die Kamera hat die Einstellung nicht \374bernommen.") \
    /* 241 */ X(MSG_CAMERA_LOCKED, "Focus, exposure and white balance are held for measuring.", "Fokus, Belichtung und Wei\337abgleich sind f\374r Messungen festgehalten.") \
    /* 242 */ X(MSG_CAMERA_NO_PAGE, "The camera's settings page cannot be shown.", "Die Einstellungsseite der Kamera kann nicht angezeigt werden.") \
    /* 243 */ X(MSG_OUTCOME_OTHER_FOCUS, "Calibration taken at another focus or zoom", "Kalibrierung bei anderem Fokus oder Zoom") /* outcome MEASURE_OTHER_FOCUS */ \
    /* 244 */ X(MSG_MEASURE_ALIGN, "Align part (G68)", "Werkst\374ck ausrichten (G68)") \
    /* 245 */ X(MSG_MEASURE_CANCEL_ROTATION, "Cancel rotation (G69)", "Drehung aufheben (G69)") \
    /* 246 */ X(MSG_ALIGN_QUESTION, "Turn the coordinates by the part's angle?\n\nG68: %+.4f deg about X %.4f Y %.4f\n\nThe DROs then count in the turned frame; the plug-in's moves, zeros and positions follow it.\n\n                       Continue?", "Die Koordinaten um den Winkel des Werkst\374cks drehen?\n\nG68: %+.4f\260 um X %.4f Y %.4f\n\nDie DROs z\344hlen dann im gedrehten System; Verfahren, Nullpunkte und Positionen des Plugins folgen ihm.\n\n                       Fortfahren?") \
    /* 247 */ X(MSG_OUTCOME_ROTATION_IN_EFFECT, "A coordinate rotation (G68) of the plug-in is in effect: cancel it in the tool window first", "Eine Drehung der Koordinaten (G68) des Plugins gilt: zuerst im Messfenster aufheben") \
    /* 248 */ X(MSG_MEASURE_ROTATION_SHOWN, "Rotation in effect: %+.4f deg about X %.4f Y %.4f", "Drehung gilt: %+.4f\260 um X %.4f Y %.4f") \
    /* 249 */ X(MSG_MOVE_VALUE_NOT_A_NUMBER, "No move: the value %s is not a number", "Kein Verfahren: der Wert %s ist keine Zahl") /* the offset move's and the measured move's refusal, with the value's name */ \
    /* 250 */ X(MSG_UNIT_MM, "mm", "mm") /* the machine's unit beside the configuration dialog's offsets */ \
    /* 251 */ X(MSG_UNIT_INCH, "inch", "Zoll") \
    /* 252 */ X(MSG_UNIT_MM_PER_MINUTE, "mm/min", "mm/min") /* beside its feed speed */ \
    /* 253 */ X(MSG_UNIT_INCH_PER_MINUTE, "inch/min", "Zoll/min") \
    /* 254 */ X(MSG_OUTCOME_PROFILE_NOT_EXPLAINED, "No clear edge: the profile is not one clean edge (a halo, texture, a corner)", "Keine klare Kante: das Profil ist keine saubere Kante (Lichthof, Struktur, Ecke)") /* the core's reasons from 40 on, in their order */ \
    /* 255 */ X(MSG_OUTCOME_EDGES_TOO_CLOSE, "No clear edge: a second edge too close beside it", "Keine klare Kante: eine zweite Kante zu nah daneben") \
    /* 256 */ X(MSG_OUTCOME_TOO_UNCERTAIN, "Too uncertain: the spread of the result is above the limit", "Zu unsicher: die Streuung des Ergebnisses liegt \374ber der Grenze") \
    /* 257 */ X(MSG_OUTCOME_TOO_MANY_POINTS_GIVEN, "More points than the fit takes", "Mehr Punkte als die Ausgleichsrechnung aufnimmt") \
    /* 258 */ X(MSG_MEASURE_SEARCH_LENGTH, "Snap search along the arm (px)", "Suche entlang des Arms (px)") \
    /* 259 */ X(MSG_MEASURE_DRO_UNCERTAINTY, "DRO uncertainty", "DRO Unsicherheit") \
    /* 260 */ X(MSG_MEASURE_UNCERTAINTY_PIXELS, "+-%.3f px (2 sigma)", "+-%.3f px (2 Sigma)") \
    /* 261 */ X(MSG_MEASURE_UNCERTAINTY_MACHINE, "+-%.3f px, +-%.5f (2 sigma)", "+-%.3f px, +-%.5f (2 Sigma)") \
    /* 262 */ X(MSG_MEASURE_OUT_OF_ROUND, ", out of round %.2f px", ", Unrundheit %.2f px") \
    /* 263 */ X(MSG_OUTCOME_NOTHING_TO_ACT_ON, "Nothing to act on: no result (or no rotation of the plug-in) for it", "Nichts auszuf\374hren: kein Ergebnis (oder keine Drehung des Plugins) daf\374r") /* outcome MEASURE_NOTHING_TO_ACT_ON */ \
    /* 264 */ X(MSG_OUTCOME_MACHINE_NOT_READY, "The machine cannot take it now: emergency stop, motion under way or machine coordinates shown", "Die Maschine kann es jetzt nicht annehmen: Not-Aus, Bewegung l\344uft oder Maschinenkoordinaten angezeigt") /* outcome MEASURE_MACHINE_NOT_READY */ \
    /* 265 */ X(MSG_MACRO_COLUMN_LED, "LED", "LED") /* the macro table's column heads */ \
    /* 266 */ X(MSG_MACRO_COLUMN_FIRST, "DRO 1", "DRO 1") \
    /* 267 */ X(MSG_MACRO_COLUMN_SECOND, "DRO 2", "DRO 2") \
    /* 268 */ X(MSG_MACRO_COLUMN_STATUS, "Status", "Status") \
    /* 269 */ X(MSG_MACRO_COLUMN_UNCERTAINTY, "Uncert.", "Unsich.") \
    /* 270 */ X(MSG_MACRO_EDGE_LINE, "Edge line: angle, pos.", "Kantenlinie: Winkel, Pos.") /* the macro table's rows */ \
    /* 271 */ X(MSG_MACRO_CORNER, "Corner: X, Y", "Ecke: X, Y") \
    /* 272 */ X(MSG_MACRO_SET_ZERO, "Set zero", "Nullpunkt setzen") \
    /* 273 */ X(MSG_MACRO_ALIGN, "Align (G68)", "Ausrichten (G68)") \
    /* 274 */ X(MSG_MACRO_CANCEL_ROTATION, "Cancel rotation (G69)", "Drehung aufheben (G69)") \
    /* 275 */ X(MSG_OUTCOME_ZERO_NOT_VERIFIED, "Not verified: outside the tolerance after three moves", "Nicht best\344tigt: nach drei Fahrten au\337erhalb der Toleranz") /* outcome MEASURE_ZERO_NOT_VERIFIED */ \
    /* 276 */ X(MSG_OUTCOME_VERIFY_INTERRUPTED, "Not verified: stopped (emergency stop, moved, closed)", "Nicht best\344tigt: abgebrochen (Not-Halt, bewegt, geschlossen)") /* outcome MEASURE_VERIFY_INTERRUPTED */ \
    /* 277 */ X(MSG_VERIFY_GROUP, "Verified zero", "Best\344tigter Nullpunkt") \
    /* 278 */ X(MSG_VERIFY_START, "Verify", "Best\344tigen") \
    /* 279 */ X(MSG_VERIFY_STOP, "Stop", "Stopp") \
    /* 280 */ X(MSG_VERIFY_TOLERANCE, "Tolerance (mm)", "Toleranz (mm)") \
    /* 281 */ X(MSG_VERIFY_APPROACH_DISTANCE, "Approach (mm)", "Anfahrweg (mm)") \
    /* 282 */ X(MSG_VERIFY_APPROACH_NONE, "No approach", "Ohne Anfahrweg") /* the approach sides, in ApproachSide order */ \
    /* 283 */ X(MSG_VERIFY_APPROACH_MINUS_X_MINUS_Y, "From -X and -Y", "Von -X und -Y") \
    /* 284 */ X(MSG_VERIFY_APPROACH_PLUS_X_MINUS_Y, "From +X and -Y", "Von +X und -Y") \
    /* 285 */ X(MSG_VERIFY_APPROACH_MINUS_X_PLUS_Y, "From -X and +Y", "Von -X und +Y") \
    /* 286 */ X(MSG_VERIFY_APPROACH_PLUS_X_PLUS_Y, "From +X and +Y", "Von +X und +Y") \
    /* 287 */ X(MSG_VERIFY_MOVING, "Move %d of %d: the crosshair onto the feature", "Fahrt %d von %d: Fadenkreuz auf das Merkmal") \
    /* 288 */ X(MSG_VERIFY_MEASURING, "Measuring after move %d (%d of %d frames)", "Messung nach Fahrt %d (%d von %d Bildern)") \
    /* 289 */ X(MSG_VERIFY_DONE_CENTRE, "Verified after %d move(s): X %.4f Y %.4f +-%.4f (2 sigma), off the crosshair by %.4f, %.4f", "Best\344tigt nach %d Fahrt(en): X %.4f Y %.4f +-%.4f (2 Sigma), Abstand zum Fadenkreuz %.4f, %.4f") \
    /* 290 */ X(MSG_VERIFY_DONE_EDGE, "Verified after %d move(s): %s %.4f +-%.4f (2 sigma), off the crosshair by %.4f", "Best\344tigt nach %d Fahrt(en): %s %.4f +-%.4f (2 Sigma), Abstand zum Fadenkreuz %.4f") \
    /* 291 */ X(MSG_VERIFY_LAST_OFF, "Last off the crosshair by %.4f, %.4f after %d move(s)", "Zuletzt %.4f, %.4f neben dem Fadenkreuz nach %d Fahrt(en)") \
    /* 292 */ X(MSG_VERIFY_NOT_MEASURED, "Not verified: %s", "Nicht best\344tigt: %s") /* a measurement's refusal that ended it */ \
    /* 293 */ X(MSG_ALIGN_ADD_QUESTION, "Add the part's remaining turn to the rotation in effect?\n\nG68: %+.4f deg (now %+.4f, remaining %+.4f) about X %.4f Y %.4f\n\n                       Continue?", "Die verbleibende Drehung des Werkst\374cks zur geltenden Drehung hinzuf\374gen?\n\nG68: %+.4f\260 (jetzt %+.4f, verbleibend %+.4f) um X %.4f Y %.4f\n\n                       Fortfahren?") \
    /* 294 */ X(MSG_MEASURE_PART_TURN, "In the turned frame: the part's turn %+.4f deg (%+.4f in effect, %+.4f remaining)", "Im gedrehten System: Drehung des Werkst\374cks %+.4f\260 (%+.4f gilt, %+.4f verbleibend)") \
    /* 295 */ X(MSG_MACRO_VERIFY, "Verified zero: X, Y", "Best\344t. Nullpunkt: X, Y") /* the macro table's row */ \
    /* 296 */ X(MSG_MEASURE_ALONG_ARM, "Points along the arm", "Punkte entlang des Arms") \
    /* 297 */ X(MSG_OUTCOME_NEVER_SETTLED, "Not settled: the machine or the picture did not come to rest within the time limit", "Keine Ruhe: Maschine oder Bild kamen innerhalb der Wartezeit nicht zur Ruhe") /* outcome MEASURE_NEVER_SETTLED */ \
    /* 298 */ X(MSG_OUTCOME_FRAMES_DISAGREE, "The frames disagree beyond their uncertainty: something moved while measuring", "Die Bilder weichen mehr voneinander ab als ihre Unsicherheit: beim Messen hat sich etwas bewegt") /* outcome MEASURE_FRAMES_DISAGREE */ \
    /* 299 */ X(MSG_MEASURE_SETTLE_LIMIT, "Settle time limit (s)", "Max. Wartezeit (s)") \
    /* 300 */ X(MSG_MEASURE_FRAMES_AVERAGED, "Frames averaged", "Gemittelte Bilder") \
    /* 301 */ X(MSG_MEASURE_FRAMES_MEAN, "%d frames (spread %.3f px) in %.1f ms; waited %.2f s to settle", "%d Bilder (Streuung %.3f px) in %.1f ms; %.2f s auf Ruhe gewartet") /* the cost line of a result averaged over frames */ \
    /* 302 */ X(MSG_OUTCOME_CORNER_EDGE_NOT_FOUND, "Corner not measured: an edge not found along its arm of the crosshair", "Ecke nicht gemessen: eine Kante entlang ihres Fadenkreuzarms nicht gefunden") /* outcome MEASURE_CORNER_EDGE_NOT_FOUND */ \
    /* 303 */ X(MSG_OUTCOME_CORNER_NOT_IN_VIEW, "Corner not measured: it is not in the picture with an edge along each arm of the crosshair", "Ecke nicht gemessen: sie liegt nicht im Bild mit je einer Kante entlang eines Fadenkreuzarms") /* outcome MEASURE_CORNER_NOT_IN_VIEW */ \
    /* 304 */ X(MSG_MEASURE_SETTLE_DWELL, "Dwell after a stop (s)", "Verweilzeit (s)") \
    /* 305 */ X(MSG_MEASURE_REST_TOLERANCE, "DRO jitter at rest (mm)", "DRO-Zittern (mm)") \
    /* 306 */ X(MSG_OUTCOME_LINES_DISAGREE, "No clear edge: the lines across the arm do not see one edge (a reflection, dirt, a chip beside it)", "Keine klare Kante: die Zeilen quer zum Arm sehen nicht eine Kante (Reflex, Schmutz, Ausbruch daneben)") /* outcome MEASURE_LINES_DISAGREE */

// Keeps only the id of each entry and drops both texts; the trailing comma separates the
// enumerators. The texts stay available to any other macro handed to LORVANE_MESSAGES, which
// remains defined after this helper is undefined. Notes inside the list must be block comments:
// the backslashes join it into one logical line before comments are removed, so a // note would
// swallow every entry after it. The last entry has no backslash, so appending a message means
// adding one to the line that was last.
#define LORVANE_MESSAGE_ID(id, english, german) id,
// Position alone sets each value: the first entry is 0 and each next one is one higher, while the
// numbers in the list's block comments are not checked by the compiler. MESSAGE_COUNT follows the
// last entry, 306, and so is 307 without being kept by hand. A line inserted before
// MSG_OUTCOME_POINTS_TOO_CLOSE would move that id from 211 to 212 and shift all after it. Two
// entries may share a text but not an id, since a repeated enumerator does not compile; MSG_CIRCLE
// (81) and MSG_CIRCLE_84 both read "Circle".
enum MessageId { LORVANE_MESSAGES(LORVANE_MESSAGE_ID) MESSAGE_COUNT };
#undef LORVANE_MESSAGE_ID
// Names the starts of two separate runs of outcome texts, 130 and 211. The first run has 30
// entries, 130 to 159, so an offset of 29 from its start reaches MSG_OUTCOME_BAD_LIMIT, while 30
// would land on 160, the label "Snap to edge". That is why outcomes numbered from 30 need a base
// of their own. The second run is only two entries long: 211 and 212 are outcomes, but 213 is the
// label "Edge line". Neither base can therefore be used for an arbitrary later outcome by adding
// its number.
enum { MSG_MEASURE_OUTCOME_FIRST = MSG_OUTCOME_MEASURED, MSG_MEASURE_LATER_OUTCOME_FIRST = MSG_OUTCOME_POINTS_TOO_CLOSE };

// One row of the catalogue, indexed by language: text[0] is German and text[1] is English. The
// list gives its arguments the other way round, id, English, German, so a macro that fills a row
// must swap them. Accented letters are octal escapes because these end after three digits: in
// "Wei\337abgleich" the letters after \337 stay text, whereas a hex escape would take the
// following "ab" as more digits. Where a text has printf placeholders, both languages need the
// same ones in the same order, since one argument list serves whichever slot is chosen.
struct TextPair {
    const char *text[2];
};

// Row i must hold the texts of message i, which follows when the table is filled from the same
// list as the enum; for example, row 45 has "Mitte" in slot 0 and "Center" in slot 1. The size is
// fixed by MESSAGE_COUNT, so too many initialisers fail to compile, but too few would leave null
// pointers in the last rows. The extern matters because a const at namespace scope is otherwise
// private to each source file in C++. Direct indexing has no range check, for either the id or the
// language: Language may hold a value other than 0 or 1, so take the slot from current_language.
extern const TextPair MessageCatalogue[MESSAGE_COUNT];

// Text of message `id` in the current language. A language other than 0 or 1 shows
// English; an id outside the catalogue gives "".
const char *catalogue_text(int id);

// The current language as a valid slot index: 0 German, otherwise 1 English.
int current_language();
