// Settings stored in small groups the moment they change.
#pragma once

// Copies the working circle diameter into "Lorvane circle Diameter" and stores it.
void put_reg_circle_diameter();
// Stores "Camera Resolution Cnt" and the first `count` entries of the resolution list.
void put_reg_resolutions(int count);
