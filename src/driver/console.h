// Standard output written line by line: the report can be followed as it is
// printed, from a terminal or through a pipe, and a run stopped midway leaves
// every line it had printed.
#pragma once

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
