// A second process for the store's tests: it changes the store given by GRABBO_REGISTRY.
//   reg_writer values <prefix> <n>   sets n values "<prefix><i>" under HKCU\Test\Many
//   reg_writer count <n>             adds 1 to HKCU\Test\Counter n times, each a read-modify-write
#include "platform/registry/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace registry;

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "values") == 0) {
        const int n = std::atoi(argv[3]);
        for (int i = 0; i < n; ++i) {
            const QString name = QString::fromUtf8(argv[2]) + QString::number(i);
            if (setValue(HKEY_CURRENT_USER, QStringLiteral("Test\\Many"), name, sz(name)) != ERROR_SUCCESS) return 2;
        }
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "count") == 0) {
        const int n = std::atoi(argv[2]);
        for (int i = 0; i < n; ++i) {
            const Status s = transact([](Editor& e) {
                const auto v = e.queryValue(HKEY_CURRENT_USER, QStringLiteral("Test"), QStringLiteral("Counter"));
                const int c = v ? v->data.toInt() : 0;
                e.setValue(HKEY_CURRENT_USER, QStringLiteral("Test"), QStringLiteral("Counter"),
                           Value{REG_SZ, QByteArray::number(c + 1)});
                return true;
            });
            if (s != ERROR_SUCCESS) return 2;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: reg_writer values <prefix> <n> | count <n>\n");
    return 1;
}
