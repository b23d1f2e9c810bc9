; Keyboard description: KORG i30
;
; A later model: the i3's programs under other bank numbers, a user bank
; of its own and sixteen kits.
;
; How to edit: this is plain text read line by line. A semicolon starts a comment. Numbers
; are decimal, or hexadecimal after 0x; a range is written first-last. A section starts on
; the line after its title in brackets and ends before the next line that begins with a
; bracket; a line that does not read as an entry is skipped. Never write a section title
; inside a comment: it would start that section there. Programs count from 0.
;
; The style files number their programs like the i3: bank 0 holds A11 to B88 (programs 0
; to 127, in General MIDI order), bank 1 holds C11 to C88 (0 to 63) and the user programs
; D11 to D88 (64 to 127), bank 2 holds the drum kits Dr1 to Dr8 (0 to 7).

; The keyboard's name, on the line right after the title; other descriptions use it for
; their correspondence tables.
[KEYBOARD]
i30                         ; KORG i30

; Banks: name = bank, first-last program, label. The bank named DRUM holds the drum kits.
; Two keyboards translate a bank of the same name and size program by program.
[BANK]
GM   = 0, 0-127, AB         ; the i3's A11 to B88, General MIDI order
I3   = 3, 0-63, Compat      ; the i3's C11 to C88
USER = 4, 0-63, User        ; 64 user programs, taking the i3's D11 to D88
DRUM = 8, 0-15, Kits        ; sixteen kits

; MIDI selection: bank, first-last program : bank select MSB, LSB, first-last MIDI program.
; The first line that fits wins, in both directions.
[MIDI]
  0, 0-127   :   0,     0, 0-127    ; General MIDI bank
  3, 0-63    :   0,     3, 0-63     ; the i3's C bank, LSB 3
  4, 0-63    :   0,     4, 0-63     ; user programs, LSB 4
; Drum kits: a program change on the drum channel; the drum tracks read these lines,
; other tracks the lines above.
  8, 0       :   0,     0, 0        ; Standard
  8, 1       :   0,     0, 1        ; Standard 2
  8, 2       :   0,     0, 8        ; Room
  8, 3       :   0,     0, 16       ; Power
  8, 4       :   0,     0, 24       ; Electronic
  8, 5       :   0,     0, 25       ; Analog
  8, 6       :   0,     0, 26       ; Dance
  8, 7       :   0,     0, 32       ; Jazz
  8, 8       :   0,     0, 40       ; Brush
  8, 9       :   0,     0, 48       ; Orchestra
  8, 10      :   0,     0, 49       ; Perc
  8, 11      :   0,     0, 50       ; Latin
  8, 12      :   0,     0, 52       ; Ethnic
  8, 13      :   0,     0, 56       ; SFX
  8, 14      :   0,     0, 64       ; User 1
  8, 15      :   0,     0, 65       ; User 2

; Set-up messages sent at the start of every MIDI file, one message per line, bytes
; separated by blanks.
[MIDI-INIT]

; Correspondence with the i3: this keyboard's bank, program : the i3's bank, program.
; A style converted for this keyboard looks its i3 program up on the right; MIDI coming
; back looks this keyboard's program up on the left, and the first line for it wins, so
; a program that several i3 programs share lists the one to come back as first.
[COMPAT-i3]
; The kits the i3 has; the others come back to a style as Dr1.
  8,   0 :   2,   0   ; Standard = Dr1 GM Kit
  8,   3 :   2,   1   ; Power = Dr2 Power Kit
  8,   5 :   2,   2   ; Analog = Dr3 Analog Kit
  8,   7 :   2,   3   ; Jazz = Dr4 Jazz Kit
  8,   8 :   2,   4   ; Brush = Dr5 Brush Kit
  8,  10 :   2,   5   ; Perc = Dr6 Perc Kit
  8,  14 :   2,   6   ; User 1 = Dr7 User1 Kit
  8,  15 :   2,   7   ; User 2 = Dr8 User2 Kit

