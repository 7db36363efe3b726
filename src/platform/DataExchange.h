#pragma once

#include <string>

namespace tolvar {

class DialogBase;

// Moves values between a dialog's controls and its members, one control after the other in the
// order a page's DoDataExchange lists them:
//
//     DataExchange dx(*this, save);
//     dx.Text(kIdDescription, description_);
//     dx.Int(kIdPort, port_);
//     dx.Check(kIdPublic, public_);
//     return dx.Ok();
//
// Saving (controls into members) stops at the first control whose text is refused: the
// message "Please enter an integer." or "Please enter an integer between MIN and MAX." is
// shown, the control gets the focus, and that member and every later one keep their values.
// Loading (members into controls) never fails.
class DataExchange {
  public:
    DataExchange(DialogBase& dialog, bool save);

    bool Saving() const { return save_; }
    // False once a control was refused.
    bool Ok() const { return !failed_; }

    void Text(int id, std::string& value);
    // A check box; the integer form takes any non-zero value as ticked and gives 1 or 0.
    void Check(int id, bool& value);
    void Check(int id, int& value);
    // A signed 32-bit integer.
    void Int(int id, int& value);
    // A signed integer within [min, max].
    void IntRange(int id, int& value, int min, int max);
    // An integer within [min, max] compared as an unsigned number, so a negative text counts
    // as too big.
    void UIntRange(int id, int& value, unsigned min, unsigned max);
    void UIntRange(int id, unsigned& value, unsigned min, unsigned max);
    // A radio group named by its first button: the index of the checked one, -1 for none.
    void Radio(int firstId, int& index);

  private:
    bool Skips() const { return save_ && failed_; }
    void Refuse(int id, const std::string& message);
    // The one shape of every number exchange: the member's decimal text into the control, or
    // the control's text parsed, refused when it is no number or out of range, and stored.
    template <class Member, class Parse, class InRange>
    void Number(int id, Member& value, Parse parse, InRange inRange,
                const std::string& rangeMessage);

    DialogBase& dialog_;
    bool save_;
    bool failed_ = false;
};

}  // namespace tolvar
