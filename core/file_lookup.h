// Look-ups in binary offset tables and whole-file loads from the data archive.
//
// Offset table (little-endian 32-bit words): a count of blocks, then count entries of
// {relative start, offset}; block i lies at the table's address + offset of entry i.
// Every look-up is given the table's size in bytes, so a table whose words lie cannot
// send a caller outside it.
#pragma once

// The address of block `index`. A missing table ends the program (MY_ASSERT); an index
// outside the table prints a message and gives null, as does an offset outside the file.
void* GetBinDataPointer(int index, const void* table, int tableSize);

// The table's address + relative start + offset of entry `index` (where a following
// section starts); null without a message for a missing table, an index outside the
// table or an address outside the file.
void* BinData_Entry(int index, const void* table, int tableSize);

// Loads a whole file through the data archive into `buffer` (which holds `capacity`
// bytes) or, with no buffer, into a new one (free it with File::FreeWhole). Returns the
// buffer, or null when the file is missing, does not fit or cannot be read. The file's
// size goes to *outSize when asked for.
void* LoadFileFromArchive(const char* path, void* buffer, int capacity = 0, int* outSize = nullptr);
