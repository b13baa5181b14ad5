// The offset move: drives X and Y by the stored camera-to-spindle offsets.
#pragma once

// DRO 818 as it was before the move; the update cycle restores it afterwards.
extern double g_saved_dro818;

void move_by_offset();
