#pragma once

class QDialog;
class QDialogButtonBox;

namespace orvel::ui {

// OK and "キャンセル" wired to the dialog's accept() and reject(), named "buttons" for tests.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace orvel::ui
