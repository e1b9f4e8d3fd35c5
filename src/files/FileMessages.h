#pragma once
// The texts of the boxes that choosing a file can show, in the window and in the service
// window alike. They are shown exactly as written here, misspellings included.

namespace telim {

inline constexpr const char* kOverwriteQuestion = "File Already Existing, OVERWRITE ?";
inline constexpr const char* kOverwriteTitle = "File Overwrite";
inline constexpr const char* kUnknownExtensionMessage = "Unknow Extension";
inline constexpr const char* kFileErrorTitle = "File Error";
inline constexpr const char* kFileNotFoundMessage = "File not Found";
inline constexpr const char* kFileNotFoundTitle = "File not found";

} // namespace telim
