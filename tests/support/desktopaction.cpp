// Test helper: the desktop actions of an entry as GLib (which GNOME's shell
// and file manager use) reads them, and a start of one of them.
//   desktop_action <entry>        prints "<id>\t<name>\t<exec>" per action
//   desktop_action <entry> <id>   starts that action, then prints the same
#include <gio/gdesktopappinfo.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        return 2;
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(argv[1]);
    if (!info) {
        std::fprintf(stderr, "GLib does not read %s as a desktop entry\n", argv[1]);
        return 1;
    }
    GKeyFile* file = g_key_file_new();
    g_key_file_load_from_file(file, argv[1], G_KEY_FILE_NONE, nullptr);
    const gchar* const* actions = g_desktop_app_info_list_actions(info);
    for (const gchar* const* id = actions; *id; ++id) {
        gchar* name = g_desktop_app_info_get_action_name(info, *id);
        gchar* group = g_strconcat("Desktop Action ", *id, nullptr);
        gchar* exec = g_key_file_get_string(file, group, "Exec", nullptr);
        std::printf("%s\t%s\t%s\n", *id, name, exec ? exec : "");
        g_free(exec);
        g_free(group);
        g_free(name);
    }
    if (argc == 3)
        g_desktop_app_info_launch_action(info, argv[2], nullptr);
    g_key_file_free(file);
    g_object_unref(info);
    return 0;
}
