// Plug-in objects: created by ProgID from the class registered in the store, members called by
// name, every failure a run-time error with the number and text the caller expects.
#include "base/workPlug.h"
#include "platform/com/Object.h"
#include "platform/com/SelfRegistration.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/Errors.h"
#include "tests/support/Files.h"
#include "tests/support/TempRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

using testing_support::raisedBy;
using testing_support::TempRegistry;

namespace {

// TEST_PLUGS is pasted onto the suffix by the compiler, so the build has to define it as a quoted
// string literal without a trailing slash.
QString testPlug(const char* name) { return QStringLiteral(TEST_PLUGS "/%1.pgs").arg(QLatin1String(name)); }

class ComObjects : public ::testing::Test {
protected:
    // The member reg is constructed before SetUp runs and destroyed after the test body, so the
    // registration made here happens while it exists. ASSERT ends the set-up at once when PlugA
    // does not register, and the test body is then skipped.
    void SetUp() override { ASSERT_TRUE(workPlug::RegPlug(testPlug("PlugA"), true)); }
    TempRegistry reg;
};

} // namespace

TEST_F(ComObjects, CreatesTheRegisteredClassAndCallsItsMembersByName)
{
    com::Object o = com::CreateObject(QStringLiteral("PlugA.Data"));
    ASSERT_FALSE(o.isNothing());
    EXPECT_EQ(o.Get(QStringLiteral("Text")).toString(), QStringLiteral("Фильтр PlugA"));
    // Names are found without regard to case, as late binding finds them.
    EXPECT_EQ(o.Get(QStringLiteral("TEXT")).toString(), QStringLiteral("Фильтр PlugA"));

    // The screen context serves only as the model for the memory context and the bitmap, so it is
    // released as soon as both exist.
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen, not with dc: a new memory context holds a
    // monochrome 1 x 1 bitmap, and a bitmap modelled on it would be monochrome too.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 3, 2);
    ReleaseDC(0, screen);
    SelectObject(dc, bmp);
    // This one pixel is marked so that LastArgs can later prove that the plug-in read this very
    // bitmap.
    SetPixel(dc, 0, 0, RGB(10, 20, 30));
    // The order is context, width, height, first colour, second colour. The context travels as a
    // handle, which is why the pointer is cast to an integer first.
    const com::Variant r = o.Call(QStringLiteral("Run"),
                                  {com::Variant::handle(reinterpret_cast<std::uintptr_t>(dc)), com::Variant::long_(3),
                                   com::Variant::long_(2), com::Variant::long_(0x123456), com::Variant::long_(0xFFFFFF)});
    EXPECT_EQ(r.type(), com::Variant::Type::Boolean);
    // A plug-in that has not been configured runs in the mode "true": it paints its pattern and
    // returns True. At (2, 1) the pattern is 7·2 + 1 = 15, 11·1 + 2 = 13 and 99.
    EXPECT_TRUE(r.toBool());
    // The plug-in drew through the program's handle table on the program's context.
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(15, 13, 99));
    // 0x123456 is 1193046 and 0xFFFFFF is 16777215. The second "3 2" is the size of the bitmap
    // selected into the context. The last number is the marked pixel, since Run notes its
    // arguments before it paints over them.
    EXPECT_EQ(o.Get(QStringLiteral("LastArgs")).toString(),
              QStringLiteral("3 2 1193046 16777215 3 2 %1").arg(RGB(10, 20, 30)));
    // The context goes first, because a bitmap cannot be deleted while it is selected into a
    // context.
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST_F(ComObjects, ClassesThatCannotBeCreatedAre429)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("PlugA.pgs"));
    // The copy has the same bytes as the registered file and differs only in its place, so the
    // last case below can fail on the path alone.
    ASSERT_TRUE(QFile::copy(testPlug("PlugA"), copy));
    const QString text = dir.filePath(QStringLiteral("Text.pgs"));
    ASSERT_TRUE(testing_support::writeBytes(text, "not a library"));
    // Registering succeeds although the file does not exist; the failure comes only when an object
    // is created.
    ASSERT_EQ(com::registerClass(QStringLiteral("Gone.Data"), dir.filePath(QStringLiteral("gone.pgs"))), com::S_OK);
    ASSERT_EQ(com::registerClass(QStringLiteral("Text.Data"), text), com::S_OK);
    // A library without the class: the registration of PlugA under another name.
    ASSERT_EQ(com::registerClass(QStringLiteral("Other.Data"), testPlug("PlugA")), com::S_OK);
    // Each row is a different cause with the same outcome, so number and text are checked once in
    // the loop, and `what` tells in a failure message which row it was.
    const struct {
        const char* what;
        QString progId, expected;
    } cases[] = {
        {"not registered", QStringLiteral("Nobody.Data"), QString()},
        {"registered file gone", QStringLiteral("Gone.Data"), QString()},
        {"not a library", QStringLiteral("Text.Data"), QString()},
        {"library lacks the class", QStringLiteral("Other.Data"), QString()},
        {"registered for another copy", QStringLiteral("PlugA.Data"), copy},
    };
    for (const auto& c : cases) {
        // The second argument is the file the caller expects the class to be registered for. With
        // `copy` the class itself could be created, but it is registered for another file.
        const auto e = raisedBy([&] { com::CreateObject(c.progId, c.expected); });
        EXPECT_EQ(e.number, 429) << c.what;
        EXPECT_EQ(e.description, QStringLiteral("ActiveX component can't create object")) << c.what;
    }
    // The file the class is registered for, named another way, is the same file.
    EXPECT_FALSE(com::CreateObject(QStringLiteral("PlugA.Data"), QDir(QStringLiteral(TEST_PLUGS "/../testplugs")).filePath(QStringLiteral("PlugA.pgs"))).isNothing());
}

TEST_F(ComObjects, MembersAndErrorsAcrossTheBoundary)
{
    ASSERT_TRUE(workPlug::RegPlug(testPlug("PlugNoText"), true));
    const com::Object a = com::CreateObject(QStringLiteral("PlugA.Data"));
    const com::Object noText = com::CreateObject(QStringLiteral("PlugNoText.Data"));
    // The mode is a global of the plug-in library and not a part of the object, so it holds for
    // every PlugA object in the process until Configure is called again. That is why the test puts
    // it back to "true" at its end.
    a.Call(QStringLiteral("Configure"), {com::Variant::string(QStringLiteral("raise"))});
    // Five arguments get the call past the count check and into Run. A null context is enough,
    // because in the mode "raise" Run throws before it paints.
    const std::vector<com::Variant> runArgs = {com::Variant::handle(0), com::Variant::long_(1), com::Variant::long_(1),
                                               com::Variant::long_(0), com::Variant::long_(0)};
    // The lambdas hold their objects by reference and run only in the loop below. A source is
    // given where the plug-in itself raises. PlugNoText throws without naming a source, and the
    // class name "PlugNoText.Data" is expected in its place.
    const struct {
        const char* what;
        std::function<void()> call;
        int number;
        QString description, source;
    } cases[] = {
        {"missing member", [&] { a.Get(QStringLiteral("Nope")); }, 438,
         QStringLiteral("Object doesn't support this property or method"), QString()},
        {"wrong argument count", [&] { a.Call(QStringLiteral("Run"), {com::Variant::long_(1)}); }, 450,
         QStringLiteral("Wrong number of arguments or invalid property assignment"), QString()},
        {"the member raises", [&] { a.Call(QStringLiteral("Run"), runArgs); }, 5, QStringLiteral("Фильтр не сработал"),
         QStringLiteral("TestFilter")},
        {"a property raises", [&] { noText.Get(QStringLiteral("Text")); }, 5, QStringLiteral("Нет подписи"),
         QStringLiteral("PlugNoText.Data")},
        {"Nothing", [&] { com::Object().Get(QStringLiteral("Text")); }, 91,
         QStringLiteral("Object variable or With block variable not set"), QString()},
    };
    for (const auto& c : cases) {
        const auto e = raisedBy(c.call);
        EXPECT_EQ(e.number, c.number) << c.what;
        EXPECT_EQ(e.description, c.description) << c.what;
        if (!c.source.isEmpty()) {
            EXPECT_EQ(e.source, c.source) << c.what;
        }
    }
    // The object works on after an error.
    a.Call(QStringLiteral("Configure"), {com::Variant::string(QStringLiteral("true"))});
    // Text does not depend on the mode, so this shows that the object and its library still answer
    // after the failed calls.
    EXPECT_EQ(a.Get(QStringLiteral("Text")).toString(), QStringLiteral("Фильтр PlugA"));
}

TEST_F(ComObjects, TheLibraryStaysLoadedAndAnswersWhetherObjectsLive)
{
    const QByteArray file = QFile::encodeName(testPlug("PlugB"));
    ASSERT_TRUE(workPlug::RegPlug(testPlug("PlugB"), true));
    {
        // The inner block bounds the life of the objects: the last references go at its closing
        // brace, before the second question to the library.
        const com::Object first = com::CreateObject(QStringLiteral("PlugB.Data"));
        com::Object second = com::CreateObject(QStringLiteral("PlugB.Data"));
        // RTLD_NOLOAD never loads anything: it gives a handle only if the library is already in
        // the process. The handle counts as one more reference, which the dlclose below gives
        // back.
        void* lib = ::dlopen(file.constData(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(lib, nullptr);
        auto canUnload = reinterpret_cast<ComCanUnloadNowEntry>(::dlsym(lib, "DllCanUnloadNow"));
        ASSERT_NE(canUnload, nullptr);
        // S_FALSE means that objects of the library are alive, here both first and second.
        EXPECT_EQ(canUnload(), COM_S_FALSE);
        const com::Object copy = second; // one more reference to the same object
        // Emptying second drops one reference only; the object lives on through copy, and first is
        // alive as well.
        second = com::Object();
        EXPECT_EQ(canUnload(), COM_S_FALSE);
        ::dlclose(lib);
    }
    // The handle from the block was closed and the objects are gone, so a non-null result means
    // that something else still holds the library open.
    void* lib = ::dlopen(file.constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr) << "the library is not unloaded";
    auto canUnload = reinterpret_cast<ComCanUnloadNowEntry>(::dlsym(lib, "DllCanUnloadNow"));
    // S_OK is only the library's answer that it could be unloaded; asking does not unload it.
    EXPECT_EQ(canUnload(), COM_S_OK);
    ::dlclose(lib);
}
