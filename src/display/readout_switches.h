// Which rows of the positions window are switched on.
#pragma once

// "Lorvane Show pos of axis X" .. "C" and "Lorvane Show distance of axis X" .. "C".
bool position_switch(int axis);
bool distance_switch(int axis);
// Switched-on position rows while "Lorvane Show coords" is on, else 0.
int shown_position_rows();
// Switched-on distance rows while "Lorvane Show distance" is on, else 0.
int shown_distance_rows();
