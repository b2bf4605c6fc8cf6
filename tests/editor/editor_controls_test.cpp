// The controls that reach the control data: the transfer on OK, the update mode radios
// and what they enable, the immediate check boxes.
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "records/control_data.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

using driver_test::ControlDesc;

ControlDataRec* StoredControl(host::Instance& instance) { return static_cast<ControlDataRec*>(instance.controlData); }
// The option bits, read as the stored block holds them (the plug-in's accessors are
// not linked into this program).
bool Option(host::Instance& instance, int bit) { return (StoredControl(instance)->options >> bit) & 1; }
constexpr int kLazyCacheOffBit = 4;
constexpr int kStrictSyntaxBit = 6;
constexpr int kSetKeyframesBit = 7;

class EditorControlsTest : public EditorTest {};

TEST_F(EditorControlsTest, OkStoresWhatTheFieldsShow) {
  ControlDesc desc = Desc("a = 1;");
  desc.autoUpdate = (5 << 2) | 3;  // a mode no radio stands for
  Start(desc);
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              // The toolkit cannot show a group with nothing checked; no visible radio is.
              EXPECT_FALSE(ControlAs<wxRadioButton>(10026)->GetValue());
              EXPECT_FALSE(ControlAs<wxRadioButton>(10027)->GetValue());
              EXPECT_FALSE(ControlAs<wxRadioButton>(10028)->GetValue());
              ControlAs<wxTextCtrl>(10021)->SetValue("12");
              ControlAs<wxTextCtrl>(10024)->SetValue("3");
              Click(10025);  // "Set Keyframes"
              Click(5100);
            }),
            0);
  ControlDataRec* c = StoredControl(instance());
  EXPECT_EQ(12, c->startFrame);
  EXPECT_EQ(3, c->nthFrame);
  EXPECT_EQ((5 << 2) | 3, c->autoUpdate) << "no radio chosen: the stored mode stays";
  EXPECT_TRUE(Option(instance(), kSetKeyframesBit));

  ASSERT_EQ(OpenEditor([](wxFrame&) {
              Click(10026);  // "No Update": period and all frames off
              EXPECT_FALSE(ControlAs<wxTextCtrl>(10029)->IsEnabled());
              EXPECT_FALSE(ControlAs<wxCheckBox>(10030)->IsEnabled());
              Click(10027);  // "Lazy Update": all frames on
              EXPECT_FALSE(ControlAs<wxTextCtrl>(10029)->IsEnabled());
              EXPECT_TRUE(ControlAs<wxCheckBox>(10030)->IsEnabled());
              Click(10028);  // "Periodic Update": both on
              EXPECT_TRUE(ControlAs<wxTextCtrl>(10029)->IsEnabled());
              EXPECT_TRUE(ControlAs<wxCheckBox>(10030)->IsEnabled());
              ControlAs<wxTextCtrl>(10029)->SetValue("6");
              Click(10022);  // "End Frame" on: its field opens
              EXPECT_TRUE(ControlAs<wxTextCtrl>(10023)->IsEnabled());
              ControlAs<wxTextCtrl>(10023)->SetValue("40");
              Click(10022);  // and off again: no end frame, whatever the field holds
              EXPECT_FALSE(ControlAs<wxTextCtrl>(10023)->IsEnabled());
              ControlAs<wxNotebook>(10001)->SetSelection(2);
              Pump();
              Screenshot("editor_controls_preferences");
              Click(5100);
            }),
            0);
  c = StoredControl(instance());
  EXPECT_EQ(26, c->autoUpdate) << "6 seconds, periodic";
  EXPECT_EQ(0xFFFF, c->endFrame);
}

TEST_F(EditorControlsTest, CompilerModeAndTheLazyCacheAreStoredAtOnceEvenOnCancel) {
  Start(Desc("a = 1;"));
  const bool lazyOffBefore = Option(instance(), kLazyCacheOffBit);
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              Click(10009);
              Click(10036);
              Click(5101);
            }),
            0);
  EXPECT_TRUE(Option(instance(), kStrictSyntaxBit));
  EXPECT_NE(lazyOffBefore, Option(instance(), kLazyCacheOffBit));
}

}  // namespace
}  // namespace editor_test
