// Standard output written line by line: the report can be followed as it is
// printed, from a terminal or through a pipe, and a run stopped midway leaves
// every line it had printed.
#pragma once

#include <mutex>
#include <streambuf>
#include <string>

// A stream buffer over a file descriptor that writes out each complete line at
// once. A failed write (a full disk, a closed pipe) is kept: the stream that
// uses the buffer turns bad, and nothing more is written.
class TamponLignes : public std::streambuf {
public:
    explicit TamponLignes(int descripteur) : descripteur_(descripteur) {}
    ~TamponLignes() override { sync(); }
    bool enEchec() const { return echec_; }

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* texte, std::streamsize n) override;
    int sync() override;

private:
    bool vider();
    int descripteur_;
    std::string attente_;
    bool echec_ = false;
};

// A standard stream that the threads of a batch share: each text is written
// out whole, at once and under one lock, so that rows and messages never mix
// nor reach the stream twice.
class FluxPartage {
public:
    explicit FluxPartage(int descripteur) : tampon_(descripteur) {}
    // False once a write has failed (nothing more is written).
    bool ecrire(const std::string& texte);
    bool enEchec();
    // For the one thread of a batch of one run, which streams its report:
    // no other thread writes meanwhile.
    std::streambuf* tampon() { return &tampon_; }

private:
    std::mutex verrou_;
    TamponLignes tampon_;
};
