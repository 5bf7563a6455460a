#pragma once

// Fixes German number, date and time formats for the whole process.
void SetupFormatSettings();
