/*
 * Lets the operator add, change or delete categories through a form of one field, then shows the
 * category list. The record prompt calls load for the number entered, the form edits that record
 * in memory, and save writes it back once it is accepted. A deletion goes through the form's hook
 * instead, so save is not called for it. Both files stay open through the whole dialogue and are
 * closed before the list.
 */
#include "programs/maintenance/categories.h"

#include "datafiles/masters.h"
#include "foundation/error.h"
#include "foundation/shared_state.h"
#include "programs/maintenance/forms.h"
#include "programs/maintenance/run_state.h"
#include "programs/maintenance/lists.h"
#include "programs/maintenance/places.h"

namespace zelt::edetc {

namespace masters = data::masters;

void run_categories() {
  RunState& run = run_state();
  set_place(places::kEdetcCategoryOpen);
  const int count = state().category_count;
  RecordFile categories = open_counted(run.category_file, masters::kCategoryLength, count);
  RecordFile productivity = open_counted(run.category_prod_file, masters::kProductivityLength, count);

  // The delete hook receives no record number, so load leaves it here before the form runs; the
  // lambdas share this variable by reference.
  int current = 0;
  FormHooks hooks;
  hooks.validate = [](Form& form, int f) { return form.delete_request(f); };
  hooks.delete_record = [&] {
    PlaceScope place(places::kEdetcCategoryWrite);
    masters::free_category(categories, productivity, current);
  };
  Form form(form_def(kCategoryForm), {masters::kDescription}, hooks);

  RecordPrompt prompt;
  prompt.title = "< ADD/CHANGE/DELETE CATEGORY >";
  prompt.key_label = "CATEGORY";
  prompt.key_pos = 415;
  prompt.maximum = run.category_max;
  prompt.noun = "CATEGORIES";
  prompt.load = [&](Form& fm, int n) {
    current = n;
    PlaceScope place(places::kEdetcCategoryOpen);
    Record r = masters::read_record(categories, n);
    if (masters::is_free(r)) {
      fm.set_record(masters::new_category());
      return Mode::Add;
    }
    fm.set_record(r);
    return Mode::Change;
  };
  prompt.save = [&](Form& fm, int n) {
    PlaceScope place(places::kEdetcCategoryWrite);
    categories.write(n, fm.record());
  };
  set_place(places::kEdetcForm);
  run_record_prompt(form, prompt);

  categories.close();
  productivity.close();
  category_list();
}

}  // namespace zelt::edetc
