// Builds a language file from its UTF-8 source: one line of the source is one line of the
// file, except lines beginning with "##" (comments); "\n" stands for the character 127 and
// "\\" for a backslash. The result is Windows-1251 text with CR LF after every line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: mklng source.txt output.lng\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "mklng: cannot read " << argv[1] << "\n";
        return 1;
    }
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::cerr << "mklng: no CP1251 converter\n";
        return 1;
    }
    std::string out, line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("##", 0) == 0) continue;
        std::string text;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') { text += '\x7f'; ++i; }
            else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '\\') { text += '\\'; ++i; }
            else text += line[i];
        }
        std::string enc(text.size() * 2 + 4, '\0');
        char* src = text.data();
        size_t left = text.size();
        char* dst = enc.data();
        size_t room = enc.size();
        if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1)) {
            std::cerr << argv[1] << ":" << number << ": not representable in Windows-1251\n";
            return 1;
        }
        enc.resize(enc.size() - room);
        out += enc;
        out += "\r\n";
    }
    iconv_close(cd);
    std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
    o << out;
    return o ? 0 : 1;
}
