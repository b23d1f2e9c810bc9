; see [MIDI] here
0, 0 : 0, 0, 7
[MIDI]
0x7FFFFFFF, 0-1 : 0, 0, 2147483647
010, 0-07 : 0X10, 0, 0x0-0x7
[BANK]
ABCDEFGHIJK = 7, 0-1, cut
DRUM = 2, 0-63
DRUM = 2, 0-63,
[COMPAT-]
1, 2 : 3, 4
