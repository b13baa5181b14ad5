// The message catalogue. Numbers 2, 8, 52, 57-59, 64-67, 89, 97, 104 and 123 are
// shown nowhere; they keep their place so that every other number stays fixed.
#include "common/message_catalogue.h"

// Zero (German) at load: an error box of the very first settings read, before the
// stored language is known, is worded in German.
std::atomic<int32_t> Language{0};

const TextPair MessageCatalogue[MESSAGE_COUNT] = {
    {{"Kamera starten", "Start camera"}}, // 0
    {{"Positions Fenster in Sichtbereich verschieben", "Move position windows insight"}}, // 1
    {{"Kamera starten", "Start camera"}}, // 2  // shown nowhere
    {{"Hilfe f\374r Lorvane", "Help for Lorvane"}}, // 3
    {{"Application path == 0\n\r Hilfe nicht verf\374gbar", "Application path == 0\n\r No help available"}}, // 4
    {{"Es kann keine Verbindung zur Kamera hergestellt werden", "Unable to connect to camera"}}, // 5
    {{"Bitte eine Kamera ausw\344hlen", "Please select a camera"}}, // 6
    {{"Camera Fentser muss geschlossen sein", "Camera window must be closed"}}, // 7
    {{"Show additional error", "Show additional error"}}, // 8  // shown nowhere
    {{"Verfahren", "Verfahren"}}, // 9
    {{"Beenden zur Zeit nicht m\366glich, da \"Verrechnung\" noch l\344uft!", "Terminating currently not possible. \"Move offsett\" busy!"}}, // 10
    {{"DRO nach verfahren auf 0 setzen", "Set DRO to 0 after offsetting"}}, // 11
    {{"DRO bei Plugin Beendigung auf 0 setzen", "Set DRO to 0 at plugin termination"}}, // 12
    {{"(\"Offset Verrechnung\" nicht m\366glich, wenn Maschinenkoordinaten ausgew\344hlt!", "\"Moving offset\" not possible if Machine coords selected"}}, // 13
    {{"Button \"Offset Verrechnen\" auf Haupfenster", "Show button \"Move Offset\" on main window"}}, // 14
    {{"\"DRO nach verfahren auf 0 setzen\" ist nur m\366glich wenn die Maschine \374ber die LPT Schnittstelle gesteuert wird", "\"Reset DRO to 0 after offsetting \" is only available, if machine is controled by the LPT interface"}}, // 15
    {{"\"Plugin beenden nach Offset verfahren\" ist nur m\366glich wenn die Maschine \374ber die LPT Schnittstelle gesteuert wird", "\"Terminate plugin after offseting\" is only available, if machine is controled by the LPT interface"}}, // 16
    {{"LPT Schnittstelle wird benutzt", "LPT interfcae is used"}}, // 17
    {{"Nach Offset verrechnen Plugin beenden", "Terminate Plugin after Offsetting"}}, // 18
    {{"DRO X Fadenkreuz", "DRO X Crosshair"}}, // 19
    {{"DRO Y Fadenkreuz", "DRO Y Crosshair"}}, // 20
    {{"DRO Durchmesser", "DRO Diameter"}}, // 21
    {{"Bildschirm Foto Pfad", "ScreenShot Path"}}, // 22
    {{"Bildschirm Foto", "ScreenShot"}}, // 23
    {{"LED Nr Trigger Bildschirm Foto", "LED Nmb Trigger ScreenShot"}}, // 24
    {{"Bild skalierbarr", "Image scalable"}}, // 25
    {{"Reihenfolge", "Order"}}, // 26
    {{"Rechteck", "Rectangle"}}, // 27
    {{"Keine System Men\374 Leiste", "No system menu bar"}}, // 28
    {{"Pos anzeigen", "Show Pos"}}, // 29
    {{"Distanz(en) anzeigen", "Show Distance(s)"}}, // 30
    {{"Distanz", "Distance"}}, // 31
    {{"Startpunkt ein", "Show Startpoint"}}, // 32
    {{"System Einheit", "System Unit"}}, // 33
    {{"Unbekannte Einheit", "Unknown unit"}}, // 34
    {{"Es wurde keine Add- oder Sub Richtung angegeben. Keine Ausf\374hrung!\n\rBitte in CONFIG Dialog festlegen", "No Add or Sub direction specified. No execution!\n\rPlease specify in CONFIG Dialog"}}, // 35
    {{"Achtung ! Wenn Mach3 beendet wird, w\344hrend das Lorvane ge\366ffnet ist, k\366nnen Mach3 Meldungen \"unter\" dem Kamera Fenster verdeckt werden.\nDaher bitte erst das Plugin beenden.", "Attention! If Mach3 is terminated while the plugin is open, Mach3 messenges may be covered by the plugin window.\n Please terminate plugin first."}}, // 36
    {{"Alle Programm Einstellungen auf Standard Werte setzen?", "Do you really want to change all settings to their default values?"}}, // 37
    {{"Nur Add ODER Sub Button erlaubt. Beide wurde sicherheitshalber zur\374ckgesetzt", "Only Add OR Sub Button allowed. For savety reasons both are reset"}}, // 38
    {{"Werte auf Standard zur\374ckstellen", "Reset Settings to Default"}}, // 39
    {{"Kann SSE-Prozessor Feature nicht finden!", "Can't find SSE-processor feature!"}}, // 40
    {{"Kann SSE2-Prozessor Feature nicht finden!", "Can't find SSE2-processor feature!"}}, // 41
    {{"Kann MMX-Prozessor Features nicht finden!", "Can't find MMX-processor feature!"}}, // 42
    {{"Diff = 0", "Diff = 0"}}, // 43
    {{"Registry Schl\374ssel nicht gefunden", "Registry key not found"}}, // 44
    {{"Mitte", "Center"}}, // 45
    {{"Links, oben", "top, left"}}, // 46
    {{"Fadenkreuz Position relative:", "Crosshair position relative"}}, // 47
    {{"C:\\Lorvane_Quellbrin\\LorvaneHelpGer.chm", "C:\\Lorvane_Quellbrin\\LorvaneHelpEng.chm"}}, // 48
    {{"Hilfe Datei nicht gefunden", "Help file not found"}}, // 49
    {{"Fadenkreuz verschieben", "Move Crosshair"}}, // 50
    {{"Mach3 Config", "Mach3 Config"}}, // 51
    {{"Camera Selection", "Camera Selection"}}, // 52  // shown nowhere
    {{"Kamera Aufl\366sung", "Kamera Aufl\366sung"}}, // 53
    {{"Kamera Aufl\366sungungen", "Camera Resolutions"}}, // 54
    {{"Einstellungen", "Settings"}}, // 55
    {{"Plugin Einstellungen", "Plugin Settings"}}, // 56
    {{"Picture size", "Picture size"}}, // 57  // shown nowhere
    {{"Width", "Width"}}, // 58  // shown nowhere
    {{"Height", "Height"}}, // 59  // shown nowhere
    {{"Schrift", "Font"}}, // 60
    {{"\344ndern", "change"}}, // 61
    {{"Plugin Datei Lorvane.dll nicht gefunden", "Plugin file Lorvane.dll not found"}}, // 62
    {{"Datei RichEd20.dll nicht gefunden", "File RichEd20.dll not found"}}, // 63
    {{"No camera found", "No camera found"}}, // 64  // shown nowhere
    {{"No camera driver found", "No camera driver found"}}, // 65  // shown nowhere
    {{"Searching for cameras", "Searching for cameras"}}, // 66  // shown nowhere
    {{"Waiting for response of camera", "Waiting for response of camera"}}, // 67  // shown nowhere
    {{"Bitte warten", "Please wait"}}, // 68
    {{"Ermitteln der Kamera Aufl\366sungen", "Determining camera resolutions"}}, // 69
    {{"Lorvane FEHLER", "Lorvane ERROR"}}, // 70
    {{"Lorvane Warnung", "Lorvane warning"}}, // 71
    {{"Lorvane Info", "Lorvane info"}}, // 72
    {{"Maschine ist in Nothalt", "Machine is in emergancy stop"}}, // 73
    {{"Koordinaten anzeigen", "Show coordinates"}}, // 74
    {{"Distanz anzeigen", "Show distance"}}, // 75
    {{"Startpunkt ein", "Show Startpoint"}}, // 76
    {{"Fadenkreuz Pos anzeigen", "Show crosshair pos"}}, // 77
    {{"Faden-  kreuz ein", "Show crosshair"}}, // 78
    {{"Kreis ein", "Show circle"}}, // 79
    {{"Rechteck ein", "Show Rectangle"}}, // 80
    {{"Kreis", "Circle"}}, // 81
    {{"Winkel", "Angle"}}, // 82
    {{"Abtastrate", "Framerate"}}, // 83
    {{"Kreis", "Circle"}}, // 84
    {{"Fadenkreuz", "Crosshair"}}, // 85
    {{"Rechteck", "Rectangle"}}, // 86
    {{"Fadenkreuz unterbrochen", "Crosshair interrupted"}}, // 87
    {{"Fadenkreuz L\374cke", "Crosshair gap"}}, // 88
    {{"Select Camera", "Select Camera"}}, // 89  // shown nowhere
    {{"Kamera Einst.", "Cam settings"}}, // 90
    {{"schlie\337en", "Close"}}, // 91
    {{"Momentan l\344uft noch ein anderer Auftrag", "Another job busy"}}, // 92
    {{"Beenden", "Terminate"}}, // 93
    {{"Dialog Einst", "Dialog settings"}}, // 94
    {{"OK", "OK"}}, // 95
    {{"abbrechen", "Cancel"}}, // 96
    {{"Warning, image covers underlaying window.. Continue?", "Warning, image covers underlaying window.. Continue?"}}, // 97  // shown nowhere
    {{"Offset verrechnen", "Move offset"}}, // 98
    {{"Mehr als 1 Trennzeichen", "More then 1 delimiter"}}, // 99
    {{"Invalid entry", "Invalid entry"}}, // 100  // a number field whose text cannot be taken
    {{"Ung\374ltiges Zeichen", "Invalid character"}}, // 101
    {{"Ung\374ltige Geschwindigkeit", "Invalid speed value"}}, // 102
    {{"Ung\374ltige Geschwindigkeit", "Invalid speed value"}}, // 103
    {{"Camera selection", "Camera selection"}}, // 104  // shown nowhere
    {{"Achtung ! \nDiese Operation bewegt den Fr\344skopf!\nDer Weg wird durch die momentane Adressierungsart G90 / G91 (inkrementell oder absolut) festgelegt!\n\n Z-Achse wird nicht bewegt!\n                         Durchf\374hren?", "Attention !\nThis operations moves the mill head!\nThe distance is determined by the actuell adressing mode G90 / G91 (incremental or absolute)\n\n Z-axis isn't moved\n\n                       Continue?"}}, // 105
    {{"Es muss mindestens eine Achse im Config Dialog \"Enabled\" sein.", "At least one axis must be enabled in Config dialog"}}, // 106
    {{"Es muss mindestens eine Achse im Config Dialog ausgew\344hlt sein.", "At least one axis must be selecetd in the config dialog"}}, // 107
    {{"Keine Aufl\366sung ausgew\344hlt.", "No resolution selected"}}, // 108
    {{"Warnung anzeigen", "Show warning"}}, // 109
    {{"Fokus auf Mach belassen", "Keep focus on Mach"}}, // 110
    {{"Fadenkreuz zentriert", "Crosshair centered"}}, // 111
    {{"Geschwindigkeit (F)", "Speed (F)"}}, // 112
    {{"Wnd Positionen merken", "Remember window positions"}}, // 113
    {{"Schrift Name", "Font name"}}, // 114
    {{"Schrift H\366he", "Font height"}}, // 115
    {{"Schrift Breite", "Font width"}}, // 116
    {{"Schrift St\344rke", "Font weight"}}, // 117
    {{"Makro gesteuert", "Macro controlled"}}, // 118
    {{"LED Nummer f\374r Kamera ein", "LED number for camera on"}}, // 119
    {{"LED Nummer f\374r Kamera aus", "LED number for camera off"}}, // 120
    {{"LED Nummer f\374r Kamera ein / aus", "LED number for camera on / off"}}, // 121
    {{"Makro Steuerung ein", "Macro control on"}}, // 122
    {{"Out of memory (Heap)", "Out of memory (Heap)"}}, // 123  // shown nowhere
    {{"Scroll Offset speichern", "Save Scroll Offset"}}, // 124
    {{"Scroll Offset X auf Bildmitte", "Set Scroll Offset X center of image"}}, // 125
    {{"Scroll Offset Y auf Bildmitte", "Set Scroll Offset Y center of image"}}, // 126  // names the axis its button moves
    {{"Fadenkreuz verschieben", "Move crosshair"}}, // 127
    {{"Fadenkreuz verschieben", "Crosshair scolling enabled"}}, // 128
    {{"Fadenkreuz zentriert UND Fadenkreuz verschieben nicht erlaubt", "Crosshair centered AND Move crosshair not allowed"}}, // 129
    {{"Gemessen", "Measured"}}, // 130
    {{"Bild nicht lesbar", "The frame cannot be read"}}, // 131
    {{"Messung mit unbrauchbaren Werten", "The measurement's values are not usable"}}, // 132
    {{"Reicht \374ber den Bildrand", "It reaches past the edge of the image"}}, // 133
    {{"Keine klare Kante", "No clear edge"}}, // 134
    {{"Keine klare Kante: Kontrast zu gering", "No clear edge: contrast too low"}}, // 135
    {{"Keine klare Kante: zwei \344hnlich starke Kanten", "No clear edge: two edges of similar strength"}}, // 136
    {{"Keine klare Kante: sie liegt am Ende der Suche", "No clear edge: it lies at the end of the search"}}, // 137
    {{"Zu wenige Kantenpunkte gefunden", "Too few edge points found"}}, // 138
    {{"Die Kantenpunkte decken zu wenig vom Kreis ab", "The edge points cover too little of the circle"}}, // 139
    {{"Restfehler zu gro\337", "Residual too large"}}, // 140
    {{"Das Fadenkreuz liegt nicht im Kreis", "The crosshair is not inside the circle"}}, // 141
    {{"Zu wenige Punkte (mindestens 3)", "Too few points (at least 3)"}}, // 142
    {{"Die Punkte liegen auf einer Linie", "The points lie on one line"}}, // 143
    {{"Z hat sich zwischen den Punkten ge\344ndert", "Z changed between the points"}}, // 144
    {{"Keine Marke am Fadenkreuz", "No mark at the crosshair"}}, // 145
    {{"Marke nicht gefunden", "Mark not found"}}, // 146
    {{"Marke an zwei Stellen gefunden", "Mark found in two places"}}, // 147
    {{"Keine Kalibrierung", "No calibration"}}, // 148
    {{"Z-Schritt zu klein", "Z step too small"}}, // 149
    {{"Kein Speicher f\374r die Messung", "Out of memory for the measurement"}}, // 150
    {{"Kein Bild von der Kamera", "No frame from the camera"}}, // 151
    {{"Eine Messung l\344uft noch", "A measurement is still under way"}}, // 152
    {{"Die Kalibrierung wurde bei einer anderen Bildgr\366\337e aufgenommen", "The calibration was taken at another image size"}}, // 153
    {{"Keine Offset Richtung (Add / Sub) eingestellt: keine Spindelposition", "No offset direction (Add / Sub) set: no spindle position"}}, // 154
    {{"Nur Z darf sich zwischen den beiden Punkten bewegen", "Only Z may move between the two points"}}, // 155
    {{"Zuerst kalibriert an einer Kante einrasten", "Snap to an edge first, calibrated"}}, // 156
    {{"Die gespeicherte Kalibrierung ist unbrauchbar", "The stored calibration is not usable"}}, // 157
    {{"Keine weiteren Punkte m\366glich", "No more points can be added"}}, // 158
    {{"Ein Grenzwert der Messungen ist unbrauchbar: bitte im Messfenster neu setzen", "A measuring limit is not usable: set it again in the tool window"}}, // 159
    {{"An Kante einrasten", "Snap to edge"}}, // 160
    {{"Links", "Left"}}, // 161
    {{"Rechts", "Right"}}, // 162
    {{"Oben", "Up"}}, // 163
    {{"Unten", "Down"}}, // 164
    {{"Mitte finden", "Find centre"}}, // 165
    {{"Kalibrieren...", "Calibrate..."}}, // 166
    {{"Neigung messen...", "Measure tilt..."}}, // 167
    {{"Messen", "Measure"}}, // 168
    {{"Ergebnis", "Result"}}, // 169
    {{"Schritte", "Steps"}}, // 170
    {{"Kalibrierung", "Calibration"}}, // 171
    {{"Neigung", "Tilt"}}, // 172
    {{"Bohrung aus Punkten", "Bore from points"}}, // 173
    {{"Punkt hinzuf\374gen", "Add point"}}, // 174
    {{"Berechnen", "Solve"}}, // 175
    {{"Punkte l\366schen", "Clear points"}}, // 176
    {{"Kalibrierung l\366schen", "Forget calibration"}}, // 177
    {{"Zur Kante fahren", "Move to edge"}}, // 178
    {{"Zur Mitte fahren", "Move to centre"}}, // 179
    {{"Makro: LED und DRO Nummern", "Macro: LED and DRO numbers"}}, // 180
    {{"Grenzen", "Limits"}}, // 181
    {{"LED Kante links", "LED edge left"}}, // 182
    {{"LED Kante rechts", "LED edge right"}}, // 183
    {{"LED Kante oben", "LED edge up"}}, // 184
    {{"LED Kante unten", "LED edge down"}}, // 185
    {{"LED Mitte", "LED centre"}}, // 186
    {{"DRO X", "DRO X"}}, // 187
    {{"DRO Y", "DRO Y"}}, // 188
    {{"DRO Durchmesser", "DRO diameter"}}, // 189
    {{"DRO Status", "DRO status"}}, // 190
    {{"Min. Kontrast (Stufen)", "Min. contrast (levels)"}}, // 191
    {{"Bandbreite (px)", "Band width (px)"}}, // 192
    {{"Max. Restfehler Kalibrierung (px)", "Max. calibration residual (px)"}}, // 193
    {{"Max. Restfehler Bohrung / Kante (mm)", "Max. bore / edge residual (mm)"}}, // 194
    {{"Min. Z-Schritt Neigung (mm)", "Min. Z step for tilt (mm)"}}, // 195
    {{"Kante %s: %.2f px vom Fadenkreuz (x %.2f, y %.2f), Kontrast %.0f", "Edge %s: %.2f px from the crosshair (x %.2f, y %.2f), contrast %.0f"}}, // 196
    {{"X %.4f  Y %.4f  (%.4f vom Fadenkreuz)", "X %.4f  Y %.4f  (%.4f from the crosshair)"}}, // 197
    {{"Mitte x %.2f, y %.2f px, Durchmesser %.2f px, Restfehler %.3f px, %d Strahlen", "Centre x %.2f, y %.2f px, diameter %.2f px, residual %.3f px, %d rays"}}, // 198
    {{"X %.4f  Y %.4f  Durchmesser %.4f", "X %.4f  Y %.4f  diameter %.4f"}}, // 199
    {{"Nicht in Maschineneinheiten: %s", "Not in machine units: %s"}}, // 200
    {{"Gemessen in %.1f ms", "Measured in %.1f ms"}}, // 201
    {{"Ma\337stab %.6f / %.6f pro px, Drehung %.3f\260, Schr\344ge %.3f\260, %s; Restfehler %.5f (%.3f px), %d Punkte", "Scale %.6f / %.6f per px, rotation %.3f deg, skew %.3f deg, %s; residual %.5f (%.3f px), %d points"}}, // 202
    {{"gespiegelt", "mirrored"}}, // 203
    {{"nicht gespiegelt", "not mirrored"}}, // 204
    {{"Kalibrierungen bei Z %s", "Calibrations at Z %s"}}, // 205
    {{"Keine Kalibrierung gespeichert", "No calibration stored"}}, // 206
    {{"Neigung %.3f\260 Richtung %.1f\260; der Offset \344ndert sich um X %.5f Y %.5f pro Einheit Z; Ma\337stab %.3f %% pro Einheit Z", "Tilt %.3f deg towards %.1f deg; the offset changes by X %.5f Y %.5f per unit of Z; scale %.3f %% per unit of Z"}}, // 207
    {{"Bohrung X %.4f Y %.4f, Durchmesser %.4f, Restfehler %.5f, %d Punkte", "Bore X %.4f Y %.4f, diameter %.4f, residual %.5f, %d points"}}, // 208
    {{"nicht verwendet", "not used"}}, // 209
    {{"Kein Kamerasignal", "No camera signal"}}, // 210
    {{"Die Punkte liegen zu dicht beieinander", "The points lie too close together along the edge"}}, // 211
    {{"Die beiden Kanten sind f\374r eine Ecke zu nahe parallel", "The two edges are too near parallel for a corner"}}, // 212
    {{"Kantenlinie", "Edge line"}}, // 213
    {{"Ecke", "Corner"}}, // 214
    {{"Nullpunkt hier", "Set zero here"}}, // 215
    {{"Kante entlang %s: %+.4f\260 \261%.4f\260; %s %.4f \261%.4f bei %s %.4f; Restfehler %.5f, %d Punkte (\261 2 Sigma)", "Edge along %s: %+.4f deg \261%.4f deg; %s %.4f \261%.4f at %s %.4f; residual %.5f, %d points (\261 2 sigma)"}}, // 216
    {{"Ecke X %.4f \261%.4f  Y %.4f \261%.4f (\261 2 Sigma); Winkel der Kanten %.3f\260", "Corner X %.4f \261%.4f  Y %.4f \261%.4f (\261 2 sigma); the edges meet at %.3f deg"}}, // 217
    {{"Nun die Punkte der zweiten Kante", "Now the points of the second edge"}}, // 218
    {{"  Restfehler %+.5f", "  residual %+.5f"}}, // 219
    {{"Diesen Punkt zum Werkst\374ck-Nullpunkt machen?\n(Die Verschiebung des aktuellen Nullpunkts wird ge\344ndert, die Maschine bewegt sich nicht.)\n\n%s\n                       Fortfahren?", "Make this point the work zero?\n(The current fixture's offset is changed; the machine does not move.)\n\n%s\n                       Continue?"}}, // 220
    {{"%s jetzt %.4f, danach %.4f\n", "%s now %.4f, afterwards %.4f\n"}}, // 221
    {{"Nullpunkt setzen ist nicht m\366glich, solange Maschinenkoordinaten angezeigt werden", "Setting the zero is not possible while machine coordinates are shown"}}, // 222
};

int current_language()
{
    // The stored value is used as a slot index. Anything but German (a value edited
    // by hand, or left by another version) shows English instead of reading past
    // the pair.
    return Language.load() == LANGUAGE_GERMAN ? LANGUAGE_GERMAN : LANGUAGE_ENGLISH;
}

const char *catalogue_text(int id)
{
    if (id < 0 || id >= MESSAGE_COUNT)
        return "";
    return MessageCatalogue[id].text[current_language()];
}
