// One set of editors serving several objects through the signal multiplexer.

#include <MelixPlot/signalmultiplexer.h>

#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Editor and objects are spin boxes: valueChanged(int) one way, setValue(int)
// the other.
struct MultiplexerFixture : public ::testing::Test
{
    QSpinBox editor;
    QSpinBox a;
    QSpinBox b;
    SignalMultiplexer mux;

    void SetUp() override
    {
        // One range for all three boxes covers every value used below, so nothing is clamped on
        // the way and a value arrives as it was sent.
        for (QSpinBox *box : {&editor, &a, &b})
            box->setRange(0, 1000);
    }
    void registerPairs()
    {
        // The slot is left without a receiver and, in the next pair, the signal without a sender:
        // the current object fills the gap. The two directions do not loop, because a spin box
        // emits valueChanged only when its value changes.
        mux.connect(&editor, SIGNAL(valueChanged(int)), SLOT(setValue(int)));
        mux.connect(SIGNAL(valueChanged(int)), &editor, SLOT(setValue(int)));
    }
};

TEST_F(MultiplexerFixture, SwitchingMovesBothDirections)
{
    registerPairs();
    mux.setCurrentObject(&a);
    mux.setCurrentObject(&b);
    editor.setValue(7);
    EXPECT_EQ(b.value(), 7);
    EXPECT_EQ(a.value(), 0);

    a.setValue(11);
    EXPECT_EQ(editor.value(), 7) << "the old object still fills the editor";
    b.setValue(12);
    EXPECT_EQ(editor.value(), 12);
}

TEST_F(MultiplexerFixture, RegisteringWhileCurrentConnectsAtOnce)
{
    mux.setCurrentObject(&a);
    // No setCurrentObject() follows, so the registration itself has to connect to a.
    registerPairs();
    editor.setValue(3);
    EXPECT_EQ(a.value(), 3);
}

TEST_F(MultiplexerFixture, SameObjectTwiceConnectsOnce)
{
    registerPairs();
    mux.setCurrentObject(&a);
    mux.setCurrentObject(&a);
    QSignalSpy spy(&a, SIGNAL(valueChanged(int)));
    editor.setValue(5);
    EXPECT_EQ(spy.count(), 1);
    // Disconnecting once leaves nothing behind.
    mux.disconnectCurrentObject();
    editor.setValue(6);
    EXPECT_EQ(a.value(), 5);
    // Disconnecting drops the connections but not the pointer: a is still reported as current.
    EXPECT_EQ(mux.currentObject(), &a);
}

TEST_F(MultiplexerFixture, DestroyedEditorBreaksNothing)
{
    auto doomed = std::make_unique<QSpinBox>();
    mux.connect(doomed.get(), SIGNAL(valueChanged(int)), SLOT(setValue(int)));
    registerPairs();
    mux.setCurrentObject(&a);
    // The editor dies while connected to a, so its pair is stale when the next switch disconnects
    // a and connects b.
    doomed.reset();
    mux.setCurrentObject(&b);
    editor.setValue(9);
    EXPECT_EQ(b.value(), 9);
    // Null is a valid argument: it releases b, which therefore keeps 9 when the editor moves to
    // 10.
    mux.setCurrentObject(nullptr);
    editor.setValue(10);
    EXPECT_EQ(b.value(), 9);
}

TEST_F(MultiplexerFixture, ReceiverAndSenderVariantsAddOneDirection)
{
    registerPairs();
    mux.setCurrentObject(&a);
    mux.setCurrentReceiverObject(&b);
    editor.setValue(4);
    EXPECT_EQ(a.value(), 4) << "A keeps its connections";
    EXPECT_EQ(b.value(), 4);
    b.setValue(8);
    EXPECT_EQ(editor.value(), 4) << "only widget-to-object pairs were added for B";

    SignalMultiplexer other;
    QSpinBox target;
    target.setRange(0, 1000);
    other.connect(&editor, SIGNAL(valueChanged(int)), SLOT(setValue(int)));
    other.connect(SIGNAL(valueChanged(int)), &editor, SLOT(setValue(int)));
    other.setCurrentSenderObject(nullptr);
    EXPECT_EQ(other.currentObject(), nullptr);
    other.setCurrentSenderObject(&target);
    target.setValue(20);
    EXPECT_EQ(editor.value(), 20);
    // The first multiplexer is still connected, so a and b follow the editor to 21; only target
    // must stay at 20.
    editor.setValue(21);
    EXPECT_EQ(target.value(), 20) << "only object-to-widget pairs for the sender variant";
}

} // namespace
