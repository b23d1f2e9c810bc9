; Keyboard description: KORG IX300
;
; The i3's sounds and kits without the user programs and user kits.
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
ix300                       ; KORG IX300

; Banks: name = bank, first-last program, label. The bank named DRUM holds the drum kits.
; Two keyboards translate a bank of the same name and size program by program.
[BANK]
GM   = 0, 0-127, AB         ; A11 to B88, General MIDI order
I3   = 1, 0-63, C           ; C11 to C88
DRUM = 2, 0-5, Kits         ; Dr1 to Dr6
; No user programs D11 to D88.
; No user kits Dr7 and Dr8: they play the first kit.

; MIDI selection: bank, first-last program : bank select MSB, LSB, first-last MIDI program.
; The first line that fits wins, in both directions.
[MIDI]
  0, 0-127   :   0,     0, 0-127    ; A11 to B88
  1, 0-63    :   1,     0, 0-63     ; C11 to C88
; Drum kits: a program change on the drum channel; the drum tracks read these lines,
; other tracks the lines above.
  2, 0       :   0,     0, 0        ; Dr1 GM Kit
  2, 1       :   0,     0, 16       ; Dr2 Power Kit
  2, 2       :   0,     0, 25       ; Dr3 Analog Kit
  2, 3       :   0,     0, 32       ; Dr4 Jazz Kit
  2, 4       :   0,     0, 40       ; Dr5 Brush Kit
  2, 5       :   0,     0, 48       ; Dr6 Perc Kit

; Set-up messages sent at the start of every MIDI file, one message per line, bytes
; separated by blanks.
[MIDI-INIT]

; Correspondence with the i3: this keyboard's bank, program : the i3's bank, program.
; A style converted for this keyboard looks its i3 program up on the right; MIDI coming
; back looks this keyboard's program up on the left, and the first line for it wins, so
; a program that several i3 programs share lists the one to come back as first.
[COMPAT-i3]
; The user programs D11 to D88 have no sound of their own here and are not listed: they
; are sent with their bare program number. To give one of your user programs a sound, add
; a line such as 0, 0 : 1, 64 (D11 plays program 0) below the line 0, 0 : 0, 0, which keeps
; program 0 coming back as A11.
; Kits with the same number as on the i3 (the bank is smaller, so it needs listing).
  2,   0 :   2,   0   ; Dr1 GM Kit
  2,   1 :   2,   1   ; Dr2 Power Kit
  2,   2 :   2,   2   ; Dr3 Analog Kit
  2,   3 :   2,   3   ; Dr4 Jazz Kit
  2,   4 :   2,   4   ; Dr5 Brush Kit
  2,   5 :   2,   5   ; Dr6 Perc Kit

