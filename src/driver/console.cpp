/*
 * Text gathers in a pending string and goes to the descriptor when a newline arrives or a sync is
 * asked for, along with any unfinished line behind that newline. The first failed write drops what
 * waits and makes later calls fail at once. The shared stream locks around each text and syncs it,
 * so a text without a newline leaves too.
 */
#include "driver/console.h"

#include <unistd.h>

#include <cerrno>

int TamponLignes::overflow(int c) {
    if (echec_) return traits_type::eof();
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    attente_.push_back(static_cast<char>(c));
    if (c == '\n' && !vider()) return traits_type::eof();
    return c;
}

std::streamsize TamponLignes::xsputn(const char* texte, std::streamsize n) {
    if (echec_) return 0;
    attente_.append(texte, static_cast<std::size_t>(n));
    if (std::char_traits<char>::find(texte, static_cast<std::size_t>(n), '\n') && !vider()) return 0;
    return n;
}

int TamponLignes::sync() { return vider() ? 0 : -1; }

// Writes out everything that waits.
bool TamponLignes::vider() {
    if (echec_) return false;
    std::size_t fin = attente_.size();
    std::size_t ecrit = 0;
    while (ecrit < fin) {
        ssize_t n = ::write(descripteur_, attente_.data() + ecrit, fin - ecrit);
        // A signal can interrupt the write before any byte has gone: the same remainder is tried
        // again. A partial write just moves ecrit forward.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            echec_ = true;
            attente_.clear();
            return false;
        }
        ecrit += static_cast<std::size_t>(n);
    }
    attente_.erase(0, ecrit);
    return true;
}

bool FluxPartage::ecrire(const std::string& texte) {
    std::lock_guard<std::mutex> garde(verrou_);
    tampon_.sputn(texte.data(), static_cast<std::streamsize>(texte.size()));
    tampon_.pubsync();
    return !tampon_.enEchec();
}

bool FluxPartage::enEchec() {
    std::lock_guard<std::mutex> garde(verrou_);
    tampon_.pubsync();
    return tampon_.enEchec();
}
