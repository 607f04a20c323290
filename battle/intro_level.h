#pragma once
// The introductory level counts as passed with three stars and opens level 2
// (the campaign's mode record, saved at once).
namespace battle {
void RecordIntroLevelPassed();
}
