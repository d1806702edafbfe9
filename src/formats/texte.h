// Names and paths read from instance files, as the program shows them, turns
// them into file names and keeps them in its records: any bytes may come in,
// and none may reach a terminal as an escape, a folder as a hidden or foreign
// name, or a record altered.
#pragma once

#include <cstddef>
#include <string>

// The length in bytes of the UTF-8 character that starts at `i`, and its code
// point; 0 when the bytes there are no valid UTF-8 (a stray or truncated
// sequence, an overlong form, a surrogate, a code point past U+10FFFF).
std::size_t lireCaractereUTF8(const std::string& texte, std::size_t i, char32_t& point);
bool estUTF8(const std::string& texte);

// Text for a terminal or the results table: each control character (C0, DEL,
// C1: the bytes of terminal escapes, tabs and line ends included) and each
// byte of no valid UTF-8 character becomes U+FFFD; a printable UTF-8 text is
// left as it is.
std::string texteAffichable(const std::string& texte);

// The file name a NAME gives to the files of a batch (NAME.seedS.sol,
// NAME.seedS.txt) and of its pages (NAME.html): letters, digits, '.', '-' and
// '_' kept, any other byte '_', a leading '.' '_' too (no hidden file), at most
// LONGUEURMAXNOMFICHIER bytes (the name of a file is at most 255, its suffix
// and the temporary's room included), "instance" for an empty NAME.
inline constexpr std::size_t LONGUEURMAXNOMFICHIER = 200;
std::string nomDeFichier(const std::string& nom);

// A path as a JSON string can hold it exactly: its valid UTF-8 kept, each
// other byte and each '%' written %HH. lireOctets gives the bytes back; false
// when the text is no such writing.
std::string echapperOctets(const std::string& octets);
bool lireOctets(const std::string& texte, std::string& octets);
