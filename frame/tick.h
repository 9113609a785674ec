#pragma once
// One tick of the 20 Hz timer, and one frame of the main canvas.

void TimerTickt();
void Malen();
