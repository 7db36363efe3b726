#include "shell/resources/AboutPageIds.h"
#include "shell/resources/DialogTemplates.h"

namespace tolvar {
namespace {

using namespace about_page;
using K = ControlKind;
using namespace style;

// The links name reserved example hosts; the page sets the real targets when it starts, so a
// deployment changes them without touching the template.
constexpr ControlTemplate kControls[] = {
    {kIdTitle, K::kText, "About#40", 23, 0, 274, 15, kCentre},
    {kIdStatic, K::kText, "Tolvar Control V 0.8", 30, 32, 262, 10, kCentre},
    {kIdServerVersion, K::kText, "for eTolvar server V 16.38 only#41", 28, 41, 262, 10, kCentre},
    {kIdInformationText, K::kText, "Read important information#58", 10, 84, 172, 8},
    {kIdInformationLink, K::kText, "information", 194, 84, 35, 8, kNotify},
    {kIdHomeText, K::kText, "For the lastest Version of Tolvar Control go to#42", 10, 100, 172, 8},
    {kIdHomeLink, K::kText, "example.org", 194, 100, 63, 8, kNotify},
    {kIdNetworkText, K::kText, "More information about eTolvar is available at#43", 10, 116, 172,
     8},
    {kIdNetworkLink, K::kText, "etolvar.example.net", 194, 116, 78, 8, kNotify},
    {kIdMailText, K::kText, "If you have any questions, feel free to mail me#44", 10, 132, 172, 8},
    {kIdMailLink, K::kText, "me@example.org", 194, 132, 68, 8, kNotify},
    {kIdStatic, K::kText, "Made by#322", 10, 153, 58, 8},
    {kIdMakerLink, K::kText, "the Tolvar makers", 75, 153, 63, 8, kNotify},
    {kIdStatic, K::kText, "Built for Linux with Qt#323", 10, 165, 134, 8},
    {kIdStatic, K::kPicture, "", 92, 180, 135, 68, 0, "Tolvar-Control"},
};

constexpr DialogTemplate kDialog = {kDialogId, "", 320, 298, dialog_style::kChild, kControls};

}  // namespace

const DialogTemplate& AboutPageTemplate() {
    return kDialog;
}

}  // namespace tolvar
