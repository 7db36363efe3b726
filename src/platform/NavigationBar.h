#pragma once

#include <QIcon>
#include <QStringList>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tolvar {

// A bar of large-icon items in folders, standing in for an outlook-style bar.
// Each item is a flat tool button (icon above its text) with a look of our own, so the keyboard
// and assistive technology reach the items as the buttons they are. Only one folder's items are
// on show at a time: those of the selected folder, below its header button. Items have no drag
// behaviour at all, so no gesture can reorder them.
class NavigationBar : public QWidget {
    Q_OBJECT

  public:
    explicit NavigationBar(QWidget* parent = nullptr);
    ~NavigationBar() override;

    int AddFolder(const std::string& name);  // returns the folder index
    void InsertItem(int folder, int position, const std::string& text, const QIcon& icon);
    void SetItemText(int folder, int position, const std::string& text);
    void SelectFolder(int folder);  // emits FolderSelected(folder)
    int ItemCount(int folder) const;
    // The highlighted item is one of the selected folder's; selecting another folder clears it.
    int HighlightedItem() const;            // -1 before the first click
    void SetHighlightedItem(int position);  // without emitting ItemClicked

    int FolderCount() const { return static_cast<int>(folders_.size()); }
    int SelectedFolder() const { return selected_; }
    std::string ItemText(int folder, int position) const;
    // The buttons, for the window's tests and for assistive technology; null when out of range.
    QToolButton* ItemButton(int folder, int position) const;
    QToolButton* FolderButton(int folder) const;
    // What an item's caption shows: its lines, each at most CaptionWidth pixels wide, as many
    // as the item holds; a caption cut short has its whole text as tooltip. The same for a
    // folder's header, with "&&" for a "&" as in its button text.
    QStringList ShownCaption(int folder, int position) const;
    int CaptionWidth(int folder, int position) const;
    // Where an item's icon is drawn, in the item button's coordinates; empty when out of range.
    QRect ItemIconRect(int folder, int position) const;
    QString ShownFolderCaption(int folder) const;

  Q_SIGNALS:
    void ItemClicked(int index);  // pressed and released on the same item; it stays highlighted
    void FolderSelected(int folder);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Folder {
        QToolButton* header = nullptr;
        QScrollArea* page = nullptr;  // holds the items, shown only while the folder is selected
        QVBoxLayout* layout = nullptr;
        std::vector<QToolButton*> items;
    };

    bool ValidItem(int folder, int position) const;
    // The folder and position of an item button, or {-1, -1}.
    std::pair<int, int> Locate(const QObject* item) const;
    void OnItemClicked(const QToolButton* item);
    void MoveFocus(const QObject* from, int step);
    void UpdateHighlight();
    void UpdateLayout();
    void UpdateTabOrder();

    QVBoxLayout* layout_ = nullptr;
    std::vector<Folder> folders_;
    int selected_ = -1;
    int highlighted_ = -1;
    bool updatingHighlight_ = false;
};

}  // namespace tolvar
