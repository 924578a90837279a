#!/usr/bin/perl
# Turns what regsvr32 wrote (registry-diff.pl's lines) into the package's registry rows: every
# key must lie in the classes root of the registering process's view (CLASSES_PREFIX, below
# HKEY_LOCAL_MACHINE) or in the type libraries' key, which both views share; and the scratch
# copy's path becomes the installed file's reference: the file itself [#PelmoraDll], its folder
# [INSTALLFOLDER]. Anything else naming the scratch folder stops the harvest.
# The type library's rows that both architectures write (all but those below its win32 or
# win64 key) go to SHARED.wxi instead, the first value among them marked as the key path of the
# component that both packages share.
# Usage: registry-rows.pl CLASSES_PREFIX SCRATCH_FOLDER SHARED.wxi <DIFF >ROWS.wxi
use strict;
use warnings;

die "usage: registry-rows.pl CLASSES_PREFIX SCRATCH_FOLDER SHARED.wxi\n" unless @ARGV == 3;
my ($classes, $scratch, $shared_path) = @ARGV;
my $file = "$scratch\\Pelmora.dll";
my $shared = 'Software\\Classes\\TypeLib\\';

sub attribute {
    my ($text) = @_;
    $text =~ s/&/&amp;/g;
    $text =~ s/"/&quot;/g;
    $text =~ s/</&lt;/g;
    $text =~ s/>/&gt;/g;
    return $text;
}

# Square brackets are the installer's own syntax in formatted text; a literal one is written [\[].
sub formatted {
    my ($text) = @_;
    $text =~ s/([\[\]])/[\\$1]/g;
    return $text;
}

sub installed_reference {
    my ($data) = @_;
    return '[#PelmoraDll]' if lc $data eq lc $file;
    return '[INSTALLFOLDER]' if lc $data eq lc $scratch;
    die "a value names the scratch folder in a way the package cannot follow: $data\n"
        if index(lc $data, lc $scratch) >= 0;
    return formatted($data);
}

my %types = (REG_SZ => 'string', REG_EXPAND_SZ => 'expandable', REG_DWORD => 'integer');
binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';
open(my $shared_rows, '>:encoding(UTF-8)', $shared_path) or die "cannot write $shared_path: $!\n";
print "<Include>\n";
print $shared_rows "<Include>\n";
my $rows = 0;
my $key_path_given = 0;
while (my $line = <STDIN>) {
    chomp $line;
    my ($key, $name, $type, $data) = split /\t/, $line, 4;
    die "not a line of registry-diff.pl: $line\n" unless defined $data;
    my $relative;
    for my $root ($classes, $shared) {
        if (!defined $relative && lc(substr($key, 0, length $root)) eq lc $root) {
            $relative = substr($key, length($root) - ($root eq $shared ? length('TypeLib\\') : 0));
        }
    }
    die "regsvr32 wrote outside the classes root: HKEY_LOCAL_MACHINE\\$key\n" unless defined $relative;
    my $both = lc(substr($key, 0, length $shared)) eq lc $shared && $key !~ /\\win(32|64)(\\|$)/i;
    $relative = formatted($relative);
    my @attributes = (Root => 'HKCR', Key => $relative);
    if ($type eq 'KEY') {
        # "*": the key is made at install even without values, and removed with the product
        # ("+" alone would leave it behind).
        push @attributes, Name => '*', Type => 'string', Value => '';
    } else {
        die "value type $type is not taken\n" unless $types{$type};
        push @attributes, Name => formatted($name) if $name ne '';
        push @attributes, Type => $types{$type},
            Value => $type eq 'REG_DWORD' ? "#$data" : installed_reference($data);
        if ($both && !$key_path_given) {
            push @attributes, KeyPath => 'yes';
            $key_path_given = 1;
        }
    }
    my @pairs;
    while (my ($attribute, $value) = splice @attributes, 0, 2) {
        push @pairs, sprintf '%s="%s"', $attribute, attribute($value);
    }
    print { $both ? $shared_rows : *STDOUT } "  <RegistryValue @pairs/>\n";
    $rows++;
}
die "regsvr32 wrote nothing into the classes root\n" unless $rows;
die "regsvr32 wrote no value of the type library that both architectures share\n" unless $key_path_given;
print "</Include>\n";
print $shared_rows "</Include>\n";
close $shared_rows or die "cannot write $shared_path: $!\n";
