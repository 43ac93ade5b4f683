// The export table of the shared library: the 117 names of the C interface
// are there, resolve to code of the library itself, and nothing else is
// exported.
#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ios>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The C interface, all 117 names.
const std::vector<std::string> &interface_names()
{
    // The order is free, as the tests search by name or copy the list into a set. A change to the
    // interface means changing this list and the count of 117 in the first test.
    static const std::vector<std::string> names = {
        // event loop, callbacks, log, version, global settings
        "d_run", "d_run_one", "d_poll", "d_poll_one", "d_stop", "d_need_poll", "d_active_socket_fds",
        "d_set_req_callback", "d_set_output_callback", "d_set_comm_callback", "d_set_log_callback",
        "d_set_log_level", "d_version", "d_check_version", "d_set_req_cancel_mode", "d_last_param_update",
        "d_browse_async", "d_browse_shutdown",
        // systems and connections
        "d_system_new", "d_system_delete", "d_build_model_from_file", "d_build_model_from_str", "d_tcp_conn",
        "d_tcp_conn_prompt", "d_serial_conn", "d_connect", "d_connect_async", "d_disconnect",
        "d_disconnect_async", "d_connection_state", "d_is_connected", "d_conn_str", "d_system_cmd_port",
        "d_system_mon_port", "d_system_ip_addr", "d_system_xml_provider_port", "d_system_serial_number",
        "d_system_firmware_version", "d_system_nexal_version", "d_system_type", "d_system_model",
        "d_system_label", "d_user_level", "d_change_user_level", "d_adapt_tree", "d_adapt_tree_async",
        "d_reset_availability",
        // object tree
        "d_first_child", "d_next_child", "d_parent", "d_find_object", "d_object_name", "d_object_type",
        "d_object_available", "d_object_user_data", "d_object_set_user_data", "d_param_type",
        "d_param_read_level", "d_param_write_level", "d_cmd_exec_level", "d_command_args_names",
        "d_command_args_types", "d_command_return_type",
        // parameters
        "d_get_param", "d_get_param_async", "d_get_param_cached", "d_gsv_param", "d_gsv_param_async",
        "d_set_param", "d_set_param_atomic", "d_set_param_2", "d_set_param_async", "d_set_param_atomic_async",
        "d_set_param_bool", "d_set_param_bool_async", "d_set_param_int", "d_set_param_int_async",
        "d_set_param_real", "d_set_param_real_async", "d_set_param_str", "d_set_param_str_async",
        "d_set_param_bin", "d_set_param_bin_async", "d_subscribe_param", "d_unsubscribe_param",
        // commands
        "d_exec_command", "d_exec_command_async", "d_exec_command_inout", "d_exec_command_inout_async",
        // requests
        "d_request_id", "d_request_type", "d_request_object", "d_request_result", "d_request_cancel",
        // values
        "d_value_new", "d_value_delete", "d_value_reset", "d_value_type", "d_value_is_empty", "d_value_bool",
        "d_value_int", "d_value_real", "d_value_str", "d_value_bin", "d_value_len", "d_value_set_bool",
        "d_value_set_int", "d_value_set_real", "d_value_set_str", "d_value_set_bin", "d_value_atomic_new",
        "d_value_atomic_size", "d_value_atomic_element", "d_value_atomic_element_const", "d_value_error_code",
        "d_value_error_text", "d_value_timestamp",
    };
    return names;
}

// The parts of a symbol table entry that decide whether it counts as an export. The name is
// copied, because the file image is gone once the reader returns.
struct dynamic_symbol
{
    std::string name;
    unsigned char binding;
    unsigned char type;
    bool absolute;  // version nodes of a version script are absolute symbols
};

// The defined symbols of the library file's dynamic symbol table.
std::vector<dynamic_symbol> defined_dynamic_symbols(const std::string &path)
{
    // Opened at the end so that tellg gives the size. If the file cannot be opened tellg gives -1,
    // which becomes 0, and the function returns an empty list that the caller has to check for.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string image(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
    file.seekg(0);
    file.read(&image[0], static_cast<std::streamsize>(image.size()));
    std::vector<dynamic_symbol> out;
    if (image.size() < sizeof(Elf64_Ehdr))
        return out;
    Elf64_Ehdr header;
    // Records are copied out instead of casting into the image, whose bytes need not be aligned
    // for them. std::string::copy throws out_of_range for a start beyond the end of the image.
    image.copy(reinterpret_cast<char *>(&header), sizeof header, 0);
    // Anything but a 64-bit ELF file with section headers of the expected size gives an empty
    // list, since the structures used below would not fit it.
    if (std::string(reinterpret_cast<const char *>(header.e_ident), 4) != std::string(ELFMAG, 4) ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return out;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i)
        image.copy(reinterpret_cast<char *>(&sections[i]), sizeof(Elf64_Shdr),
                   header.e_shoff + i * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr &section : sections) {
        // The sh_link of a dynamic symbol section is the index of the string table with its names,
        // so it must lie within the sections read.
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size())
            continue;
        const Elf64_Shdr &strings = sections[section.sh_link];
        const std::size_t count = section.sh_size / sizeof(Elf64_Sym);
        // Entry 0 of an ELF symbol table is a reserved empty one. A section of 240 bytes holds 10
        // entries of 24 bytes, and 9 of them are looked at.
        for (std::size_t i = 1; i < count; ++i) {
            Elf64_Sym symbol;
            image.copy(reinterpret_cast<char *>(&symbol), sizeof symbol, section.sh_offset + i * sizeof symbol);
            // Undefined entries are the symbols that the library imports from others.
            if (symbol.st_shndx == SHN_UNDEF)
                continue;
            // st_name is an offset into the string table, whose names end in a null byte, so the
            // pointer can be used as a C string.
            const char *name = image.c_str() + strings.sh_offset + symbol.st_name;
            out.push_back({name, static_cast<unsigned char>(ELF64_ST_BIND(symbol.st_info)),
                           static_cast<unsigned char>(ELF64_ST_TYPE(symbol.st_info)),
                           symbol.st_shndx == SHN_ABS});
        }
    }
    return out;
}

// Loads the built library by its path for each test. A failed load ends SetUp with a fatal
// failure, so the test body does not run, and TearDown skips the null handle.
class ExportTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves all functions while loading, so a missing one fails here and not at
        // its first call. RTLD_LOCAL keeps the names from serving libraries loaded later.
        handle_ = dlopen(NEXAL_SDK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    void *handle_ = nullptr;
};

// The list's size alone would not notice a name entered twice in place of another; the size of the
// set does.
TEST_F(ExportTable, ListsOneHundredSeventeenDistinctNames)
{
    const std::set<std::string> distinct(interface_names().begin(), interface_names().end());
    EXPECT_EQ(interface_names().size(), 117u);
    EXPECT_EQ(distinct.size(), 117u);
}

// dlsym on a handle also searches the libraries that this one depends on, so finding an address is
// not enough. dladdr tells which loaded file holds it.
TEST_F(ExportTable, EveryNameResolvesToTheLibrarysOwnCode)
{
    // The load address of the file that holds d_version is the reference for all the other names.
    Dl_info library_info{};
    void *const version = dlsym(handle_, "d_version");
    ASSERT_NE(version, nullptr);
    ASSERT_NE(dladdr(version, &library_info), 0);
    for (const std::string &name : interface_names()) {
        void *const address = dlsym(handle_, name.c_str());
        ASSERT_NE(address, nullptr) << name << ": " << dlerror();
        Dl_info info{};
        ASSERT_NE(dladdr(address, &info), 0) << name;
        EXPECT_EQ(info.dli_fbase, library_info.dli_fbase) << name << " comes from " << info.dli_fname;
        // dladdr succeeds with a null symbol name when no symbol matches the address.
        ASSERT_NE(info.dli_sname, nullptr) << name;
    }
    // The two readers of an object's parent and a request's object read
    // different records and are two functions.
    EXPECT_NE(dlsym(handle_, "d_parent"), dlsym(handle_, "d_request_object"));
}

// dlsym can only confirm names that are already known, so extra exports are found by reading the
// symbol table from the file.
TEST_F(ExportTable, NothingElseIsExported)
{
    const std::vector<dynamic_symbol> symbols = defined_dynamic_symbols(NEXAL_SDK_LIBRARY);
    ASSERT_FALSE(symbols.empty()) << "no dynamic symbols read from " << NEXAL_SDK_LIBRARY;
    std::set<std::string> exported;
    for (const dynamic_symbol &symbol : symbols) {
        // Everything global or weak is an export, but for the version nodes
        // a version script may add.
        if (symbol.binding != STB_GLOBAL && symbol.binding != STB_WEAK && symbol.binding != STB_GNU_UNIQUE)
            continue;
        if (symbol.absolute && symbol.type == STT_OBJECT)
            continue;
        // An exported variable fails here even if its name is in the interface. It is still
        // inserted, so that an unlisted one is also named among the extras.
        EXPECT_EQ(symbol.type, STT_FUNC) << symbol.name;
        exported.insert(symbol.name);
    }
    const std::set<std::string> expected(interface_names().begin(), interface_names().end());
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    // set_difference needs sorted ranges, which std::set provides. It runs once in each direction,
    // so a renamed export is reported under its old name as missing and under its new one as
    // extra.
    std::set_difference(expected.begin(), expected.end(), exported.begin(), exported.end(),
                        std::back_inserter(missing));
    std::set_difference(exported.begin(), exported.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "not exported: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "exported beyond the interface: " << ::testing::PrintToString(extra);
}

} // namespace
