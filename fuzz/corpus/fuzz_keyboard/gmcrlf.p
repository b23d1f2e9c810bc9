[KEYBOARD]
gm
[BANK]
GM = 0, 0-127, Melodic
DRUM = 1, 0-127, Kits
[MIDI]
0, 0-127 : 0, 0, 0-127
1, 0-127 : 0, 0, 0-127
[MIDI-INIT]
0xF0 0x7E 0x7F 0x09 0x01 0xF7
[COMPAT-i3]
0, 0 : 0, 0
0, 0 : 1, 0
1, 16 : 2, 1
