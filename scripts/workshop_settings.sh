# Sourced by the scripts that run the workshop (run.sh, help_pictures.sh): the plug-in's
# settings for it, as values of a REGEDIT4 file under the plug-in's key. The simulated
# camera's offsets (28 and 12 mm, both added), a feed the machine carries out in seconds
# (600 mm/min), and the plug-in's windows on the left of the screen: the camera frame
# window at the top, the readout windows below it, beside the host's window at the
# screen's right edge.
workshop_settings_values() {
    cat <<EOF
"Lorvane Wnd frame camera left"=dword:$(printf %08x 10)
"Lorvane Wnd frame camera top"=dword:$(printf %08x 10)
"Lorvane Positions Wnd X"=dword:$(printf %08x 10)
"Lorvane Positions Wnd Y"=dword:$(printf %08x 600)
"Lorvane Crosshair wnd pos X"=dword:$(printf %08x 230)
"Lorvane Crosshair wnd pos Y"=dword:$(printf %08x 600)
"Lorvane Offset X"=hex:00,00,00,00,00,00,3c,40
"Lorvane Offset Y"=hex:00,00,00,00,00,00,28,40
"Lorvane Offset X add"=dword:00000001
"Lorvane Offset Y add"=dword:00000001
"Lorvane F speed"=dword:$(printf %08x 600)
EOF
}
