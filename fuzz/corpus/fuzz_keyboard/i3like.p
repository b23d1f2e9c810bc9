[KEYBOARD]
i3 ; model
[BANK]
GM = 0, 0-127, AB
I3 = 1, 0-63, C
USER = 1, 64-127, D
DRUM = 2, 0-7, Kits
[MIDI]
0, 0-127 : 0, 0, 0-127
1, 0-127 : 1, 0, 0-127
2, 0 : 0, 0, 0
2, 1 : 0, 0, 16
[MIDI-INIT]
0xB9 0x79 0x00
