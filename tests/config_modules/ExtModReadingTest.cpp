// The analogue output readings beside the live output levels.
#include "ExtModFixture.h"

#include "config/ExtModReading.h"

#include <QCheckBox>
#include <QLineEdit>

// Checks how a live output level becomes the reading beside it. Rounding and scaling are tested as
// plain functions, without a form; the fixture then sets levels, output types and select boxes on
// a form and looks at what a system timer tick leaves in the reading fields. The tick has to
// follow the changes, because the readings are brought up to date there.
TEST(ExtModReading, RoundsHalvesToEven) {
    const struct {
        long long num, den, rounded;
    } cases[] = {{5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {-7, 2, -4}, {1, 3, 0}, {2, 3, 1}, {-2, 3, -1}, {8, 4, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(config::roundHalfEven(c.num, c.den), c.rounded) << c.num << "/" << c.den;
}

TEST(ExtModReading, ScalesTheLevelBackByOutputType) {
    // Levels are tenths of a milliampere. Types 0 and 1 scale the level to the span and add the
    // low value back: level 200 with limits 1100 and 100 gives (200 - 40) * 1000 / 160 + 100 =
    // 1100. Equal limits give 0, not the shared 70, and "12a" is not cut down to 12.
    const struct {
        int type, hi, lo;
        const char* level;
        const char* reading;
    } cases[] = {
        {0, 100, 0, "120", "50"},   // 4-20 mA: (120 - 40) * 100 / 160
        {0, 100, 0, "0", "-25"},    // below 4 mA
        {0, 1100, 100, "200", "1100"},
        {1, 5, 0, "20", "0"},       // 0-20 mA: 0.5 rounds to 0
        {1, 5, 0, "60", "2"},       // 1.5 to 2
        {1, 5, 0, "100", "2"},      // 2.5 to 2
        {1, 5, 0, "140", "4"},      // 3.5 to 4
        {-1, 250, 0, "100", "100"}, // no type: 0-25 mA
        {2, 100, 0, "123", "123"},  // bypass curve: the level as it stands
        {0, 70, 70, "120", "0"},    // no span
        {0, 100, 0, "", "0"},       // no level yet
        {0, 100, 0, "12a", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::analogueOutputReading(c.type, c.hi, c.lo, QString::fromLatin1(c.level)),
                  QString::fromLatin1(c.reading))
            << c.type << " " << c.hi << " " << c.lo << " " << c.level;
}

// The fields of the live and settings pages the reading uses; made here when
// those pages have not made them.
class ExtModReadingTest : public ExtModTest {
protected:
    void SetUp() override {
        ExtModTest::SetUp();
        ctl::Controls& c = form->shell().controls;
        // The has() test keeps a page's own control from being joined by a second one of the same
        // name. add() receives the widget alone, so the object name is set first; the form is the
        // parent and deletes it.
        for (const char* name : {"mmCh1Out", "mmCh2Out", "mbAnaOut1_Lev", "mbAnaOut2_Lev"})
            if (!c.has(QString::fromLatin1(name))) {
                auto* m = new ctl::Memo(form.get());
                m->setObjectName(QString::fromLatin1(name));
                c.add(m);
            }
        for (const char* name : {"cbAnaOut1_sel", "cbAnaOut2_sel", "cbAnalogueMod"})
            if (!c.has(QString::fromLatin1(name))) {
                auto* b = new ctl::TriCheck(QString(), form.get());
                b->setObjectName(QString::fromLatin1(name));
                c.add(b);
            }
    }
    void setTicked(const char* name, bool on) {
        qobject_cast<QCheckBox*>(controls().object(QString::fromLatin1(name)))
            ->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // The field is a memo when made here but may be a line edit when a page made it, so both kinds
    // are tried.
    void setLevel(int ch, const QString& text) {
        QObject* o = controls().object(QStringLiteral("mbAnaOut%1_Lev").arg(ch));
        if (auto* m = qobject_cast<ctl::Memo*>(o))
            m->setText(text);
        else
            qobject_cast<QLineEdit*>(o)->setText(text);
    }
    QString reading(int ch) {
        QObject* o = controls().object(QStringLiteral("mmCh%1Out").arg(ch));
        if (auto* m = qobject_cast<ctl::Memo*>(o))
            return m->text();
        return qobject_cast<QLineEdit*>(o)->text();
    }
};

TEST_F(ExtModReadingTest, EachTickShowsTheActiveChannelsReading) {
    spin(QStringLiteral("SE_An1_HighVal"))->setValue(100);
    spin(QStringLiteral("SE_An2_HighVal"))->setValue(1000);
    combo(QStringLiteral("CB_An2_Type"))->setItemIndexQuiet(1);
    // The line break must not spoil the number: (120 - 40) * 100 / 160 still gives 50.
    setLevel(1, QStringLiteral("120\n"));
    setLevel(2, QStringLiteral("100"));

    form->tmrSystemTimer();
    EXPECT_EQ(reading(1), QStringLiteral("0")); // no module, no channel selected
    EXPECT_EQ(reading(2), QStringLiteral("0"));

    setTicked("cbAnaOut1_sel", true); // each channel follows its own select box
    form->tmrSystemTimer();
    EXPECT_EQ(reading(1), QStringLiteral("50"));
    EXPECT_EQ(reading(2), QStringLiteral("0"));

    // The module box activates channel 2 without its own select box: 100 * 1000 / 200 = 500.
    setTicked("cbAnalogueMod", true);
    form->tmrSystemTimer();
    EXPECT_EQ(reading(2), QStringLiteral("500"));

    st().connectUploadActive = true; // still waiting for a block
    st().readRelaysJob = true;
    form->tmrSystemTimer();
    EXPECT_EQ(reading(1), QStringLiteral("0"));
    st().connectUploadActive = st().readRelaysJob = false;

    // Without a source channel 1 reads 0 although it is still selected; bypass passes channel 2's
    // level through, so its high value of 1000 has no effect.
    combo(QStringLiteral("CB_An1_Source"))->setItemIndexQuiet(-1);
    combo(QStringLiteral("CB_An2_Type"))->setItemIndexQuiet(2);
    form->tmrSystemTimer();
    EXPECT_EQ(reading(1), QStringLiteral("0"));
    EXPECT_EQ(reading(2), QStringLiteral("100"));
}
