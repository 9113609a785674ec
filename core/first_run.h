#pragma once
// The first-run installation: the archive's default files copied into the user folder (AppPfad,
// core/paths.h), at start-up and when the language changes.

// Installs the first-run list into the user folder. Without a settings file (a first start, or the
// user deleted it to get the defaults back) every listed file is copied over what is there; with one,
// only the files missing from the folder are, so a start that ran out of disk space completes later.
// The settings file marks it whatever the program file is called, and also when it cannot be read.
// Per-language files (".XX" in the list) come in the language of slot `sprache`, or in English where
// the archive has none for it; without an argument, in the active language's (AktSprache).
void KopiereAppDateien(int sprache);
void KopiereAppDateien();
