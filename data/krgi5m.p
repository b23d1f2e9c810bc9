; Keyboard description: KORG i5M
;
; The module version of the i5: General MIDI sounds and the preset kits;
; no C bank, no user programs.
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
i5m                         ; KORG i5M

; Banks: name = bank, first-last program, label. The bank named DRUM holds the drum kits.
; Two keyboards translate a bank of the same name and size program by program.
[BANK]
GM   = 0, 0-127, AB         ; A11 to B88, General MIDI order
DRUM = 2, 0-5, Kits         ; Dr1 to Dr6
; No C bank: its programs play the nearest General MIDI sound (see the end).
; No user programs D11 to D88.
; No user kits Dr7 and Dr8: they play the first kit.

; MIDI selection: bank, first-last program : bank select MSB, LSB, first-last MIDI program.
; The first line that fits wins, in both directions.
[MIDI]
  0, 0-127   :   0,     0, 0-127    ; A11 to B88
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
  0,   0 :   0,   0   ; Acoustic Grand Piano = A11 Piano
  0,   0 :   1,   0   ;   also for C11 MIDI Piano
  0,   0 :   1,   1   ;   also for C12 Pad Piano
  0,   0 :   1,   3   ;   also for C14 Piano&Str
  0,   1 :   0,   1   ; Bright Acoustic Piano = A12 BritePiano
  0,   1 :   1,   2   ;   also for C13 Fresh Air
  0,   1 :   1,   7   ;   also for C18 HousePiano
  0,   4 :   0,   4   ; Electric Piano 1 = A15 New Tines
  0,   4 :   1,   4   ;   also for C15 Hard Tines
  0,   4 :   1,   6   ;   also for C17 Whirly
  0,   5 :   0,   5   ; Electric Piano 2 = A16 Digi Piano
  0,   5 :   1,   5   ;   also for C16 DigiPiano2
  0,   7 :   0,   7   ; Clavi = A18 Clav
  0,   7 :   1,  63   ;   also for C88 Metal Clav
  0,  15 :   0,  15   ; Dulcimer = A28 Santur
  0,  15 :   1,  14   ;   also for C27 Hackbrett
  0,  16 :   0,  16   ; Drawbar Organ = A31 Full Organ
  0,  16 :   1,   8   ;   also for C21 60's Organ
  0,  16 :   1,   9   ;   also for C22 Gospel Org
  0,  16 :   1,  10   ;   also for C23 HamNCheese
  0,  17 :   0,  17   ; Percussive Organ = A32 Perc Organ
  0,  17 :   1,  11   ;   also for C24 Perc&Rotor
  0,  21 :   0,  21   ; Accordion = A36 Musette
  0,  21 :   1,  12   ;   also for C25 Akordeon 1
  0,  21 :   1,  13   ;   also for C26 Akordeon 2
  0,  25 :   0,  25   ; Acoustic Guitar (steel) = A42 A.Guitar
  0,  25 :   1,  15   ;   also for C28 Mando Trem
  0,  25 :   1,  16   ;   also for C31 L&R A.Gtrs
  0,  25 :   1,  17   ;   also for C32 ElectricAc
  0,  25 :   1,  24   ;   also for C41 Strummers
  0,  26 :   0,  26   ; Electric Guitar (jazz) = A43 JazzGuitar
  0,  26 :   1,  18   ;   also for C33 PedalSteel
  0,  26 :   1,  20   ;   also for C35 HollowBody
  0,  27 :   0,  27   ; Electric Guitar (clean) = A44 Clean Gtr
  0,  27 :   1,  23   ;   also for C38 Clean Funk
  0,  27 :   1,  25   ;   also for C42 E. Guitars
  0,  27 :   1,  26   ;   also for C43 L&R E.Gtrs
  0,  28 :   0,  28   ; Electric Guitar (muted) = A45 MuteGuitar
  0,  28 :   1,  21   ;   also for C36 PickedMute
  0,  28 :   1,  22   ;   also for C37 Funky Gtr
  0,  28 :   1,  28   ;   also for C45 DirtyMutes
  0,  29 :   0,  29   ; Overdriven Guitar = A46 Over Drive
  0,  29 :   1,  27   ;   also for C44 Dirty Funk
  0,  30 :   0,  30   ; Distortion Guitar = A47 DistGuitar
  0,  30 :   1,  29   ;   also for C46 DistoMutes
  0,  30 :   1,  30   ;   also for C47 StereoDist
  0,  30 :   1,  31   ;   also for C48 PowerChord
  0,  31 :   0,  31   ; Guitar Harmonics = A48 RockMonics
  0,  31 :   1,  19   ;   also for C34 Harmonics
  0,  32 :   0,  32   ; Acoustic Bass = A51 Jazz Bass
  0,  32 :   1,  32   ;   also for C51 WoodBass
  0,  33 :   0,  33   ; Electric Bass (finger) = A52 Deep Bass
  0,  33 :   1,  33   ;   also for C52 DiscoBass
  0,  33 :   1,  34   ;   also for C53 Funk Bass
  0,  33 :   1,  37   ;   also for C56 Gtr/Bass
  0,  34 :   0,  34   ; Electric Bass (pick) = A53 Pick Bass
  0,  34 :   1,  35   ;   also for C54 PickBass 2
  0,  34 :   1,  36   ;   also for C55 Bass/Mute
  0,  36 :   0,  36   ; Slap Bass 1 = A55 SlapBass 1
  0,  36 :   1,  38   ;   also for C57 SlapBass 3
  0,  37 :   0,  37   ; Slap Bass 2 = A56 SlapBass 2
  0,  37 :   1,  39   ;   also for C58 Deep Slap
  0,  38 :   0,  38   ; Synth Bass 1 = A57 SynthBass1
  0,  38 :   1,  56   ;   also for C81 Euro Bass
  0,  38 :   1,  58   ;   also for C83 Rap Bass
  0,  39 :   0,  39   ; Synth Bass 2 = A58 SynthBass2
  0,  39 :   1,  57   ;   also for C82 House Bass
  0,  48 :   0,  48   ; String Ensemble 1 = A71 Marcato
  0,  48 :   1,  40   ;   also for C61 StringOct
  0,  48 :   1,  42   ;   also for C63 i3 Strings
  0,  50 :   0,  50   ; Synth Strings 1 = A73 Analog Pad
  0,  50 :   1,  41   ;   also for C62 Analog Pad
  0,  52 :   0,  52   ; Choir Aahs = A75 Choir
  0,  52 :   1,  45   ;   also for C66 The Voices
  0,  53 :   0,  53   ; Voice Oohs = A76 Doo Voice
  0,  53 :   1,  43   ;   also for C64 AirVoxDbl
  0,  54 :   0,  54   ; Synth Voice = A77 Voices
  0,  54 :   1,  44   ;   also for C65 Airways
  0,  56 :   0,  56   ; Trumpet = A81 Trumpet
  0,  56 :   1,  53   ;   also for C76 Trumpets!!
  0,  57 :   0,  57   ; Trombone = A82 Trombone 1
  0,  57 :   1,  52   ;   also for C75 BriteBones
  0,  57 :   1,  54   ;   also for C77 Tromb Ens
  0,  58 :   0,  58   ; Tuba = A83 Tuba
  0,  58 :   1,  59   ;   also for C84 TubaShod
  0,  59 :   0,  59   ; Muted Trumpet = A84 Muted Trpt
  0,  59 :   1,  51   ;   also for C74 Mute Ens.
  0,  61 :   0,  61   ; Brass Section = A86 Brass
  0,  61 :   1,  55   ;   also for C78 Brass Band
  0,  62 :   0,  62   ; Synth Brass 1 = A87 SynBrass 1
  0,  62 :   1,  60   ;   also for C85 SynBrass 3
  0,  65 :   0,  65   ; Alto Sax = B12 Alto Sax
  0,  65 :   1,  50   ;   also for C73 PerkySaxes
  0,  71 :   0,  71   ; Clarinet = B18 Clarinet
  0,  71 :   1,  49   ;   also for C72 Clarn Ens
  0,  73 :   0,  73   ; Flute = B22 Flute
  0,  73 :   1,  48   ;   also for C71 FluteClar
  0,  81 :   0,  81   ; Lead 2 (sawtooth) = B32 Saw Wave
  0,  81 :   1,  61   ;   also for C86 Comp Thing
  0,  81 :   1,  62   ;   also for C87 Lead Stab
  0,  88 :   0,  88   ; Pad 1 (new age) = B41 Fantasia
  0,  88 :   1,  46   ;   also for C67 BellPad
  0,  90 :   0,  90   ; Pad 3 (polysynth) = B43 Poly Pad
  0,  90 :   1,  47   ;   also for C68 SynPad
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

